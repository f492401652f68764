#pragma once
// The stand-in's composition: every service's part of the table the server serves. Adding a service: a folder
// beside iam/ with routes.h/.cpp (the table), handlers and model files, its library in cloud/CMakeLists.txt,
// then its lines in services.cpp.

#include "core/service_table.h"

namespace vemo::cloud {

// The routes under "/api/{service}", the services' tables, what they read once at start (the statute
// library), their periodic work (due reminders fire) and their sockets (the speech stream). Also connects
// the AI service to the main service below it.
ServiceTable compose_services();

}  // namespace vemo::cloud
