#include "LibCore/Objects/Character.hpp"

// Move selection from the inputs. Not written yet: nothing starts from the inputs.
namespace Emberlattice
{
	bool Character::_executeNeutralAttack(unsigned) { return false; }
	bool Character::_executeDownAttack(unsigned) { return false; }
	unsigned Character::_getReversalAction() { return ACTION_GROUND_HIGH_REVERSAL; }
	bool Character::_executeAirDashes(const InputStruct &) { return false; }
	bool Character::_executeAirParry(const InputStruct &) { return false; }
	bool Character::_executeAirJump(const InputStruct &) { return false; }
	bool Character::_executeGroundDashes(const InputStruct &) { return false; }
	bool Character::_executeGroundParry(const InputStruct &) { return false; }
	bool Character::_executeGroundJump(const InputStruct &) { return false; }
	bool Character::_executeCrouch(const InputStruct &) { return false; }
	bool Character::_executeWalking(const InputStruct &) { return false; }
	bool Character::_executeAirTech(const InputStruct &) { return false; }
	bool Character::_processInput(InputStruct) { return false; }
	bool Character::_executeAirborneMoves(const InputStruct &) { return false; }
	bool Character::_executeGroundMoves(const InputStruct &) { return false; }
}
