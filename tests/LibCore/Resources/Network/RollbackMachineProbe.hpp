/*
 * Gives tests static access to the rollback machine's private state and steps; nothing is stored
 * here, and each call works on the machine passed to it. The inputs come back as shared pointers
 * by value, which keep an input alive but cannot replace the machine's own.
 */
#ifndef EMBERLATTICE_TESTS_ROLLBACKMACHINEPROBE_HPP
#define EMBERLATTICE_TESTS_ROLLBACKMACHINEPROBE_HPP

#include <cstdint>
#include <list>
#include <memory>
#include "LibCore/Resources/Network/RollbackMachine.hpp"

namespace Emberlattice
{
	/// The machine's private state and steps, for tests.
	class RollbackMachineProbe {
	public:
		static std::shared_ptr<RollbackInput> inputLeft(RollbackMachine &machine) { return machine.inputLeft; }
		static std::shared_ptr<RollbackInput> inputRight(RollbackMachine &machine) { return machine.inputRight; }
		static std::shared_ptr<IInput> realInputLeft(RollbackMachine &machine) { return machine.realInputLeft; }
		static std::shared_ptr<IInput> realInputRight(RollbackMachine &machine) { return machine.realInputRight; }
		// The list belongs to the machine. Check that it isn't empty before calling rollback(),
		// which starts from its first element.
		static std::list<RollbackMachine::RollbackData> &savedData(RollbackMachine &machine) { return machine._savedData; }
		// Writable, so a test can choose the time owed: set to 2 * 16666, one update simulates
		// three frames; set to -1, none.
		static int64_t &timer(RollbackMachine &machine) { return machine._timer; }
		static void onInputReceived(RollbackMachine &machine, unsigned frame) { machine._onInputReceived(frame); }
		static void recordLocalSample(RollbackMachine &machine, int64_t sample) { machine._recordLocalSample(sample); }
		static void recordRemoteSample(RollbackMachine &machine, int64_t sample) { machine._recordRemoteSample(sample); }
		static void dumpFrame(RollbackMachine &machine, unsigned frame) { machine._dumpFrame(frame); }
		static size_t earlyInputs(RollbackMachine &machine) { return machine._earlyInputs.size(); }
		/// Restores the oldest saved frame and runs it and every later one again.
		static bool rollback(RollbackMachine &machine) { return machine._rollback(machine._savedData.begin()); }
	};
}

#endif //EMBERLATTICE_TESTS_ROLLBACKMACHINEPROBE_HPP
