// The tools of the wall command block: walls and wall chains, walls by points, and the junction
// tools.
#pragma once

class Fonction;

namespace zun::building {

// The tool of a wall command number, not yet bound to a document; null for a number that is not
// one of these tools.
Fonction* MakeWallTool(short number);

}  // namespace zun::building
