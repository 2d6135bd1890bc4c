// Any bytes printed as a battle state image by a match of two demo fighters on a bare stage: the dump logs what fits and never reads past the input; a record naming a sub-object entry
// its owner lacks ends in the owner's own exception.
//
// The corpus holds images of that match: no objects, a sub-object of each fighter, a plain object, and
// images cut in the header, in a record header and in a sub-object.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>
#include "LibCore/AssertionFailedException.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

using namespace Emberlattice;

namespace
{
	constexpr const char *FIGHTER = "assets/characters/sparring";

	BattleManager::CharacterParams side(unsigned index)
	{
		BattleManager::CharacterParams params{};

		params.chr = new Character(index, FIGHTER, {}, nullptr);
		params.hp = 1000;
		params.gravity = {0, -1};
		params.maxJumps = 1;
		params.maxMana = 1000;
		params.maxGuardBar = 100;
		return params;
	}

	struct Match {
		Game context{"/dev/null"};
		std::unique_ptr<BattleManager> battle;

		Match()
		{
			// Every dumped field is an info line, which the logger also prints.
			if (!std::freopen("/dev/null", "w", stdout))
				std::perror("stdout");

			BattleManager::StageParams stage;

			stage.path = "assets/stages/cinder_terrace.png";
			stage.objects = [] { return std::vector<IObject *>{}; };
			stage.platforms = [] { return std::vector<Platform *>{}; };
			this->battle = std::make_unique<BattleManager>(stage, side(0), side(1));
		}
	};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static Match match;
	// A copy of exactly the input's size, so that a read past it is an address sanitizer finding.
	std::vector<char> image(data, data + size);

	try {
		match.battle->printContent(image.data(), image.size());
	} catch (const _AssertionFailedException &) {
		// An entry missing from the owner's spawn table.
	} catch (const std::invalid_argument &) {
		// An entry whose action has no move.
	}
	return 0;
}
