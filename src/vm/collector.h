#pragma once
// The collector: marking through members and the script-level gc_mark methods, and the two-pass
// collection (a check pass that lists objects whose count disagrees with the references found,
// then a collect pass that finalises what no root reaches, such as cycles). It runs only when
// the debugger asks; reference counting does the everyday work.
#include <string>
#include <vector>

#include "vm/value.h"

namespace pelka::vm {

class Machine;
class TRTTI;

// What the resource tree gives a collection: its roots and its classes.
class GcWorld {
 public:
  virtual ~GcWorld() = default;
  // Marks each resource's script object value and each global value (MarkValue).
  virtual void MarkRoots(Machine& machine) = 0;
  // Every class, in the tree's visiting order.
  virtual std::vector<TRTTI*> Classes() = 0;
  // The debugger window's object list.
  virtual void ClearObjectList() {}
  virtual void AddObjectLine(const std::string& line) {}
};

// Ends every object of the world's classes, when the running world is thrown away and the tree
// has forgotten the values it held. Every destructor runs first, holders before what their members
// refer to, while every object is still whole (counts are held up meanwhile, since references from
// arrays' cells, processes' stacks and forgotten globals make them disagree with the members);
// then every slot is freed without releasing, as no object outlives the world. A destructor that
// keeps making objects is given a bounded number of rounds.
void FinaliseAll(Machine& machine, GcWorld& world);

// If v is an object, MarkObject it.
void MarkValue(Machine& machine, const TValueRec& v);
// A first visit sets Mark to 1, runs the class's gc_mark method in a process of its own (budget
// 123456) and marks the members; later visits count up. Deep structures are walked without
// deep host recursion.
void MarkObject(Machine& machine, ObjectId o);
// Check pass: lists a count that disagrees with the marks; collect pass: finalises an unmarked
// object. Clears the mark.
void SweepObject(Machine& machine, GcWorld& world, ObjectId o);
// Nothing without a root process; otherwise the check pass and then the collect pass. The roots
// are the world's, the root process's stack and the stacks of the processes being run (a
// collection may come in the middle of a step). The collect pass ends what it finds unmarked
// together: every destructor first, then the slots, each member that refers to another of them
// dropped without a release.
void Collect(Machine& machine, GcWorld& world);

// Runs the object's destructor, if its class has one, in a process of its own (budget 123456);
// the machine's destructor runner.
void RunDestructor(Machine& machine, ObjectId o);

}  // namespace pelka::vm
