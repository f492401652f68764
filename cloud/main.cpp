// vemo-cloud: the stand-in cloud service for development and tests.

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "ai/speech_engine.h"
#include "iam/demo.h"
#include "core/errors.h"
#include "core/server.h"
#include "services.h"

namespace {

int usage(const std::string& problem) {
  std::cerr << "vemo-cloud: " << problem << "\n"
            << "用法：vemo-cloud --data DIR --listen 127.0.0.1:PORT --store-listen 127.0.0.1:PORT2 "
               "[--web DIR] [--seed-demo] [--token-ttl SECONDS] [--speech-engine none|tones] "
               "[--recording-segment-seconds N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vemo::cloud::Options options;
  bool have_data = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--data" && value(v)) {
      options.data_dir = v;
      have_data = true;
    } else if (arg == "--listen" && value(v)) {
      options.api_listen = v;
    } else if (arg == "--store-listen" && value(v)) {
      options.store_listen = v;
    } else if (arg == "--web" && value(v)) {
      options.web_dir = v;
    } else if (arg == "--seed-demo") {
      options.seed_demo = true;
    } else if (arg == "--token-ttl" && value(v)) {
      if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos || std::stol(v) == 0) {
        return usage("--token-ttl 需要一个正整数秒数：" + v);
      }
      options.token_ttl_s = std::stol(v);
    } else if (arg == "--speech-engine" && value(v)) {
      if (!vemo::cloud::ai::is_speech_engine_name(v)) return usage("--speech-engine 只能是 none 或 tones：" + v);
      options.speech_engine = v;
    } else if (arg == "--recording-segment-seconds" && value(v)) {
      if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos || std::stol(v) == 0) {
        return usage("--recording-segment-seconds 需要一个正整数秒数：" + v);
      }
      options.recording_segment_seconds = std::stol(v);
    } else {
      return usage("无法识别的参数：" + arg);
    }
  }
  if (!have_data) return usage("缺少 --data DIR");

  // Signals are taken by sigwait below, never by another thread.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    vemo::cloud::Server server(options, vemo::cloud::compose_services());
    if (options.seed_demo) {
      std::string password = vemo::cloud::iam::seed_demo(server.context());
      std::cout << "demo: " << vemo::cloud::dump({{"email", vemo::cloud::iam::kDemoEmail}, {"password", password}})
                << std::endl;
    }
    server.start();
    std::cout << "vemo-cloud api=" << server.api_url() << " store=" << server.store_url() << std::endl;
    int sig = 0;
    sigwait(&stop_signals, &sig);
    server.stop();
  } catch (const std::exception& e) {
    std::cerr << "vemo-cloud: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
