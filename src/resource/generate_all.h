#pragma once
// The creation of a page's objects when its start class asks for it: every generator of
// "usr.gen" makes its object, sets its fields, hands it its generator and lets it appear (or, in
// design mode, joins it to "$chars"), all in one multi-statement evaluation that survives a
// failing statement.
namespace pelka::resource {

class ResourceWorld;

// Nothing happens when "usr.gen" is missing or not a list, or without a machine. A class that is
// missing is shown in a message box, one that is not compiled is noted on the console; either
// way the other generators go on.
void GenerateAll(ResourceWorld& world);

}  // namespace pelka::resource
