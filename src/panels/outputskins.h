// The skins of a project's HTML5 outputs, loaded fresh from their files, for the editors
// that offer what those skins define (hotspot templates, variables).
#pragma once

#include <functional>
#include <memory>

class BcObjectProject;
class SkinModel2;

namespace OutputSkins {

// Loads the skin of every HTML5 output that names one, in the order of the output
// list, and hands each loaded skin to visit. Outputs whose skin file is missing or
// does not load are passed over. Each skin is released after its visit.
void forEach(const std::shared_ptr<BcObjectProject> &project, const std::function<void(const SkinModel2 &)> &visit);

} // namespace OutputSkins
