#pragma once

// Puts the program's shared services in their test state: an in-memory settings store, Qt's test
// locations for per-user folders, no program prompter. Called by the test mains.
void SetUpTestEnvironment();
