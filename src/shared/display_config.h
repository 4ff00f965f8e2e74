// Whether the desktop's current display topology is the clone topology.
#pragma once

namespace shared {
bool IsCloneTopology();
}
