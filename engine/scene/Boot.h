#pragma once
// The start-up sequence the application's main runs once an Engine exists:
//   1. start-up hooks of stage A;
//   2. every settings asset in content/settings/ is loaded (they register themselves);
//   3. stage B;
//   4. build-list scene 0 is loaded immediately (single);
//   5. stage C, once the first scene's objects exist.
namespace tether {

class Scene;

// Returns the first scene, or null (logged) when build-list scene 0 could not be loaded; stage C
// runs either way, so the persistent services exist.
Scene* Boot();

}  // namespace tether
