#include "Game/ReplayInGame.hpp"

namespace Emberlattice
{
	ReplayInGame::Arguments::Arguments(const CharacterEntry &p1, const CharacterEntry &p2, const StageEntry &stageEntry) :
		p1chr(p1),
		p2chr(p2),
		stage(stageEntry)
	{
	}
}
