#pragma once

struct CommSettings;
class Project;

// A lost port takes every drive on it offline (each announced through the project), so that no
// window keeps showing a drive as online that can no longer be reached.
void TakeDrivesOffline(Project& project, const CommSettings& port);
