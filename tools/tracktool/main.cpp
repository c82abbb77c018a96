// Track tool: prepares track description files.
//
//   torquella_tracktool author FILE...    derive start grid, finish and half-lap
//                                         lines and the checkpoint walls (sized
//                                         and turned by the path's own
//                                         operation), write them into FILE
//   torquella_tracktool describe FILE...  print the checkpoint path's description
//   torquella_tracktool check FILE...     validate; exit 1 on the first bad file

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/Engine.h"
#include "vehicle/Checkpoints.h"
#include "world/TrackAuthoring.h"
#include "world/TrackData.h"
#include "world/TrackPath.h"

using namespace tq;

namespace {

bool Read(const std::string& file, TrackData& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", file.c_str());
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto t = ParseTrackData(ss.str(), &error);
  if (!t) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return false;
  }
  out = *t;
  return true;
}

std::string Describe(const TrackData& t) {
  Engine::BuildScope scope;
  SceneObject* root = SceneObject::Create("Checkpoints");
  auto* c = root->AddComponent<Checkpoints>();
  for (const auto& w : t.checkpoints) SceneObject::Create(w.name, root);
  std::string d = c->Description();
  Engine::Current().DestroyImmediate(root);
  return d;
}

int Usage() {
  std::fprintf(stderr, "usage: torquella_tracktool author|describe|check FILE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string cmd = argv[1];
  if (cmd != "author" && cmd != "describe" && cmd != "check") return Usage();
  Engine engine;
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string file = argv[i];
    TrackData t;
    if (!Read(file, t)) return 1;
    if (cmd == "author") {
      AuthorTrack(t);
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << TrackDataToJson(t);
      if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", file.c_str());
        return 1;
      }
    }
    const std::string problem = CheckAuthoredTrack(t);
    const TrackPath path(t.centreLine);
    std::printf("%s: %s, %.0f m. %s%s%s\n", file.c_str(), t.name.c_str(), path.length(), Describe(t).c_str(),
                problem.empty() ? "" : " PROBLEM: ", problem.c_str());
    if (!problem.empty()) status = 1;
  }
  return status;
}
