#pragma once
// Starting the embedded browser engine safely. Its failures at start-up end the whole process (the
// engine exits on its own), so what can be checked is checked before the first browser is created.

#include <QString>

// Whether the engine may run without its sandbox: only when this process runs as root, where the
// sandbox cannot start and the engine would otherwise end the program.
bool BrowserSandboxMustBeOff();

// Prepares the engine's start; call before the first browser is created (repeated calls are harmless).
void PrepareBrowserEngine();

// Empty when the engine can start; otherwise the Czech message to show instead of the preview.
QString BrowserEngineProblem();
