/*
 * Plays a match for each pairing of the demo roster on scripted inputs and pauses at regular
 * frames to inspect the live objects. play builds both fighters, starts the match and runs the
 * caller's callback between updates; the callbacks compare kind flags with real classes, or an
 * object's move table with its owner's. Counts gathered in the callbacks are checked after the
 * match, so a run that produced no objects cannot pass where some are expected.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"

using namespace Emberlattice;
namespace Roster = TestUtils::Roster;

// The demo fighters at their busiest (Quellith Star summoning everything she has): what every object
// of the battle says of itself, and where its frames come from.
namespace
{
	constexpr unsigned FRAMES = 900;
	constexpr unsigned EVERY = 15;

	// GoogleTest needs parameter names that are unique and made of letters, digits and
	// underscores, so both sides go into the name.
	std::string pairName(const testing::TestParamInfo<std::pair<std::string, std::string>> &info)
	{
		return Roster::folderName(info.param.first) + "_vs_" + Roster::folderName(info.param.second);
	}

	// The move tables, reached through pointers to members.
	struct ObjectAccess : Object {
		// Naming the member through a derived struct satisfies the access check, while the pointer
		// still belongs to the base class and so applies to an object that is not an ObjectAccess.
		static constexpr auto moves = &ObjectAccess::_moves;
	};

	struct FighterAccess : Character {
		static constexpr auto subObjects = &FighterAccess::_subObjectsData;
	};

	struct QuellithAccess : QuellithStar {
		static constexpr auto tintedShadows = &QuellithAccess::_tintedShadowMoves;
	};

	class BusyRosterMatch : public TestUtils::MatchFixture, public testing::WithParamInterface<std::pair<std::string, std::string>> {
	protected:
		TestUtils::BattleProbe *battle = nullptr;

		/// Plays the pairing's busiest match and calls look every EVERY frames.
		void play(const std::function<void ()> &look)
		{
			auto [left, right] = GetParam();

			game->battleRandom.seed(5);

			auto leftFighter = Roster::makeFighter(0, left, right, std::make_shared<ScriptedInput>(Roster::busyRows(left, 41, FRAMES, true)));
			auto rightFighter = Roster::makeFighter(1, right, left, std::make_shared<ScriptedInput>(Roster::busyRows(right, 42, FRAMES, false)));

			this->battle = &this->startMatch(this->fullStage(), Roster::params(left, leftFighter.release(), this->leftIcon),
				Roster::params(right, rightFighter.release(), this->rightIcon));
			for (unsigned frame = 0; frame < FRAMES; frame++) {
				// The look comes before the update, so the starting state is seen too: 900 / 15
				// gives 60 looks, at frames 0, 15 and so on up to 885.
				if (frame % EVERY == 0)
					look();
				// A failed ASSERT leaves play alone, which is why it returns void; the calling
				// test still goes on to its own checks.
				ASSERT_TRUE(this->battle->update());
			}
		}

		/// Both fighters, the platforms, the decorations and the registered objects.
		std::vector<const IObject *> everyObject() const
		{
			// These are borrowed pointers that an update may invalidate, so the list is built anew
			// at each look.
			std::vector<const IObject *> result{this->battle->_leftCharacter.get(), this->battle->_rightCharacter.get()};

			for (auto &platform : this->battle->_platforms)
				result.push_back(platform.get());
			for (auto &decoration : this->battle->_stageObjects)
				result.push_back(decoration.get());
			for (auto &[id, object] : this->battle->_objects)
				result.push_back(object.get());
			return result;
		}
	};

	bool hasQuellith(const std::pair<std::string, std::string> &pair)
	{
		return Roster::chrJson(pair.first).value("class", 0) == 2 || Roster::chrJson(pair.second).value("class", 0) == 2;
	}
}

TEST_P(BusyRosterMatch, EveryObjectsKindsAreItsClasses)
{
	// Keyed by the exact flag mask. A mask that never turned up reads as 0 below and fails its
	// check.
	std::map<unsigned, unsigned> seen;

	this->play([&] {
		for (auto *object : this->everyObject()) {
			auto kinds = object->getKinds();

			EXPECT_EQ((kinds & IObject::KIND_OBJECT) != 0, dynamic_cast<const Object *>(object) != nullptr);
			EXPECT_EQ((kinds & IObject::KIND_CHARACTER) != 0, dynamic_cast<const Character *>(object) != nullptr);
			EXPECT_EQ((kinds & IObject::KIND_SUBOBJECT) != 0, dynamic_cast<const SubObject *>(object) != nullptr);
			EXPECT_EQ((kinds & IObject::KIND_SHADOW) != 0, dynamic_cast<const Shadow *>(object) != nullptr);
			// The helpers must give the same pointer as the cast, null for an object of another
			// class included.
			EXPECT_EQ(Object::objectOf(*object), dynamic_cast<const Object *>(object));
			EXPECT_EQ(Character::characterOf(*object), dynamic_cast<const Character *>(object));
			EXPECT_EQ(Shadow::shadowOf(*object), dynamic_cast<const Shadow *>(object));
			seen[kinds]++;
		}
	});
	// Fighters, and plain objects (the platforms and the decoration), in every pairing.
	EXPECT_GT(seen[IObject::KIND_OBJECT | IObject::KIND_CHARACTER], 0U);
	EXPECT_GT(seen[IObject::KIND_OBJECT], 0U);
	if (hasQuellith(GetParam())) {
		// A shadow carries all three bits and is not counted under the two-bit mask, so both sorts
		// must have appeared.
		EXPECT_GT(seen[IObject::KIND_OBJECT | IObject::KIND_SUBOBJECT], 0U);
		EXPECT_GT(seen[IObject::KIND_OBJECT | IObject::KIND_SUBOBJECT | IObject::KIND_SHADOW], 0U);
	}
}

TEST_P(BusyRosterMatch, SubObjectsPlayTheirOwnersFramesWithoutCopies)
{
	size_t looked = 0;

	this->play([&] {
		for (auto &[id, object] : this->battle->_objects) {
			// A cast to a reference throws std::bad_cast on a mismatch, so a registered object
			// that is no SubObject fails the test.
			auto &subObject = dynamic_cast<const SubObject &>(*object);
			auto &moves = subObject.*ObjectAccess::moves;
			auto *owner = subObject.getOwnerObj();
			auto *quellith = dynamic_cast<const QuellithStar *>(owner);

			// The owner's table, or for a tinted shadow the one of her re-textured frames.
			EXPECT_TRUE(moves.shares(owner->*FighterAccess::subObjects) || (quellith && moves.shares(quellith->*QuellithAccess::tintedShadows))) << "object " << id;
			looked++;
		}
	});
	// Without this count the sharing check would pass on a match that registered nothing.
	if (hasQuellith(GetParam())) {
		EXPECT_GT(looked, 0U);
	}
}

INSTANTIATE_TEST_SUITE_P(DemoRoster, BusyRosterMatch, testing::ValuesIn(Roster::pairs(Roster::demoRoster())), pairName);
