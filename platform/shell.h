#pragma once
// Desktop services: the operating system's version, the registered owner and organisation, the
// beep, opening a link with the desktop's default handler, and (programpaths.h) where the program's
// files are.

#include "platform/programpaths.h"

#include <QString>

namespace platform {

struct OsVersion {
    int major = 0;
    int minor = 0;
};

OsVersion osVersion();               // the kernel release from uname ("6.1.0-..." gives 6 and 1)
QString registeredOwner();           // the user's full name from the passwd entry, else the login name
QString registeredOrganization();    // no such value exists here: always empty
void beep();
bool openUrl(const QString& url);    // false when no handler took it

}  // namespace platform
