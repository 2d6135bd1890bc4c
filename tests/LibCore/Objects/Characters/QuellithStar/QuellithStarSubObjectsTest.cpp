/*
 * Checks what _spawnSubObject does with an id: shadows and projectiles come from the fighter's
 * spawn table, while the butterfly and flower ids bypass it. The table tests plant entries with
 * shadowEntry, spawn, and compare the returned pair with her shadow list and the battle's object
 * list. A failing spawn must leave both lists as they were. The last test runs a whole match
 * instead: it takes a byte image, changes the match, and checks that a restore points her links at
 * the battle's objects again.
 */
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Objects/Characters/QuellithStar/MatterShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/NeutralShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithProjectile.hpp"
#include "LibCore/Objects/Characters/QuellithStar/SpiritShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/VoidShadow.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "QuellithStarFixture.hpp"
#include "ShadowFixture.hpp"

using namespace Emberlattice;

namespace
{
	class QuellithSpawn : public TestUtils::QuellithFixture {
	protected:
		/// A shadow entry of the type, as her spawn table would hold it under index.
		void shadowEntry(unsigned index, const std::string &type, unsigned tint = 1)
		{
			auto &entry = this->quellith->_projectileData[index];

			// The copy supplies what a spawn needs besides type and tint, such as the action, so
			// the fixture's table must hold an entry 0: at throws std::out_of_range without one.
			entry = this->quellith->_projectileData.at(0);
			entry.json["shadow"] = type;
			entry.json["tint"] = tint;
		}
	};
}

TEST_F(QuellithSpawn, ShadowEntriesMakeTheirElementAndJoinHerList)
{
	auto &q = *this->quellith;
	const struct {
		const char *type;
		unsigned tint;
		bool (*is)(const IObject &);
		sf::Color color;
	} cases[] = {
		{"neutral", 2, [](const IObject &o) { return dynamic_cast<const NeutralShadow *>(&o) != nullptr; }, sf::Color::White},
		{"matter", 0, [](const IObject &o) { return dynamic_cast<const MatterShadow *>(&o) != nullptr; }, sf::Color::White},
		{"spirit", 1, [](const IObject &o) { return dynamic_cast<const SpiritShadow *>(&o) != nullptr; }, sf::Color::White},
		{"void", 1, [](const IObject &o) { return dynamic_cast<const VoidShadow *>(&o) != nullptr; }, sf::Color::White},
	};

	q.face(true);
	// She stands at x 300, and each shadow is expected 50 further on, at 350.
	q._position = {300, 0};
	for (auto &c : cases) {
		SCOPED_TRACE(c.type);
		this->shadowEntry(5, c.type, c.tint);

		auto before = q._shadows.size();
		auto [id, object] = q._spawnSubObject(*this->battle, 5, true);

		ASSERT_TRUE(object);
		EXPECT_TRUE(c.is(*object));
		ASSERT_EQ(q._shadows.size(), before + 1);
		EXPECT_EQ(q._shadows.back().first, id);
		EXPECT_EQ(q._shadows.back().second, object);
		EXPECT_EQ(this->battle->_objects.back().first, id);

		auto &shadow = static_cast<Shadow &>(*object);

		EXPECT_EQ(TestUtils::ShadowView::hp(shadow), 30);
		EXPECT_EQ(TestUtils::ShadowView::position(shadow), Vector2f(350, 0));
		EXPECT_EQ(shadow.getOwnerObj(), &q);
		// A tinted shadow plays the opponent's image and is coloured; an untinted one is neither.
		EXPECT_EQ(shadow.getCurrentFrameData()->texturePath, c.tint ? "shadow_rival.png" : "idle.png");
		// Both sides are booleans: the sprite is white exactly when the tint is 0, so 2 counts as
		// tinted just as 1 does.
		EXPECT_EQ(TestUtils::ShadowView::tint(shadow) == sf::Color::White, c.tint == 0);
	}
}

TEST_F(QuellithSpawn, UnregisteredSpawnsLeaveHerListAlone)
{
	auto &q = *this->quellith;
	auto registered = this->battle->_objects.size();

	// Ids 0 and 1 are shadows and 2 a projectile from the table; 1003 is happy butterfly 3, 1012
	// is twin 4 (1008 + 4) and 1016 the flower.
	for (unsigned id : {0U, 1U, 2U, 1003U, 1012U, 1016U}) {
		SCOPED_TRACE(id);
		auto [registration, object] = q._spawnSubObject(*this->battle, id, false);

		// Registration ids start at 1, so 0 can stand for an object the battle does not know; the
		// object itself is still made.
		EXPECT_EQ(registration, 0U);
		EXPECT_TRUE(object);
		EXPECT_TRUE(q._shadows.empty());
		EXPECT_EQ(this->battle->_objects.size(), registered);
	}
}

TEST_F(QuellithSpawn, HerOwnIdsNeverReadTheSpawnTable)
{
	auto &q = *this->quellith;

	// Entries under her own ids, which would make shadows if they were read.
	for (unsigned id : {1000U, 1008U, 1015U, 1016U})
		this->shadowEntry(id, "void");

	auto happy = q._spawnSubObject(*this->battle, 1000, false).second;
	auto weird = q._spawnSubObject(*this->battle, 1015, false).second;
	auto flower = q._spawnSubObject(*this->battle, 1016, false).second;
	auto projectile = q._spawnSubObject(*this->battle, 2, false).second;

	ASSERT_TRUE(dynamic_cast<Butterfly *>(happy.get()));
	ASSERT_TRUE(dynamic_cast<Butterfly *>(weird.get()));
	EXPECT_EQ(dynamic_cast<Butterfly &>(*happy).getTwin(), nullptr);
	// 1015 is 1008 + 7, so the new twin must point at the happy butterfly 7 that already belongs
	// to her.
	EXPECT_EQ(dynamic_cast<Butterfly &>(*weird).getTwin(), q._happyButterflies[7].second);
	EXPECT_TRUE(dynamic_cast<Flower *>(flower.get()));
	EXPECT_TRUE(dynamic_cast<QuellithProjectile *>(projectile.get()));
}

TEST_F(QuellithSpawn, BadEntriesFailWithoutRegisteringAnything)
{
	auto &q = *this->quellith;
	const std::string source = "src/LibCore/Objects/Characters/QuellithStar/QuellithStarSubObjects.cpp";

	this->shadowEntry(5, "fire");
	// Entry 2 is a projectile, and action 9 has no move. The message expected below names the
	// entry's id, 6, and not the action.
	q._projectileData[6] = q._projectileData.at(2);
	q._projectileData[6].action = 9;
	// A shadow whose move is gone: the lookup fails inside the shadow steps.
	this->shadowEntry(7, "spirit", 0);

	auto registered = this->battle->_objects.size();
	const struct {
		unsigned id;
		std::string message;
		std::function<void ()> before;
	} cases[] = {
		{5, "Invalid shadow type 'fire'", [] {}},
		{6, "Cannot find subobject action id 6", [] {}},
		{7, "Invalid shadow type 'spirit'", [&q] { q._subObjectsData.erase(ACTION_SHADOW); }},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.id);
		// Erasing the shadow move also affects later spawns, so that case belongs at the end. Its
		// message blames the type 'spirit' although the word is valid, since a failed move lookup
		// is reported the same way.
		c.before();
		try {
			q._spawnSubObject(*this->battle, c.id, true);
			ADD_FAILURE() << "spawned";
		} catch (std::invalid_argument &e) {
			EXPECT_EQ(std::string(e.what()), c.message);
		}
		EXPECT_TRUE(q._shadows.empty());
		EXPECT_EQ(this->battle->_objects.size(), registered);
	}

	// An id with no entry at all takes another path: a debug assertion instead of
	// std::invalid_argument, so its text also carries the source position.
	auto text = TestUtils::thrownText([&] { q._spawnSubObject(*this->battle, 77, true); });
	const std::string expression = "this->_projectileData.find(id) != this->_projectileData.end()";

	// rfind from position 0 can match only at the start, so this is a starts-with test.
	EXPECT_EQ(text.rfind("Debug Assertion " + expression + " failed in ", 0), 0U) << text;
	// The line number is looked up from the expression and not written here; the expression must
	// therefore match the source text character for character.
	EXPECT_TRUE(TestUtils::endsWith(text, source + " at line " + TestUtils::sourceLine(source, expression) +
		" in virtual std::pair<unsigned int, std::shared_ptr<Emberlattice::IObject> > Emberlattice::QuellithStar::_spawnSubObject(Emberlattice::BattleManager&, unsigned int, bool): "
		"Cannot find subobject 77")) << text;
	EXPECT_EQ(this->battle->_objects.size(), registered);
}

namespace
{
	/// A whole match of QuellithStar against the scratch fighter of a folder, saved and restored by
	/// the battle manager.
	class QuellithBattleImage : public TestUtils::MatchFixture {
	protected:
		TestUtils::BattleProbe *battle = nullptr;
		TestUtils::QuellithProbe *quellith = nullptr;

		void SetUp() override
		{
			MatchFixture::SetUp();

			TestUtils::QuellithFolder folder{this->context.dir, "quellith"};
			TestUtils::CharacterFolder rightFolder{this->context.dir, "rival"};
			sf::Image sprite;

			sprite.create(8, 8, sf::Color::Blue);
			for (auto name : {"/ball.png", "/idle.png"})
				EXPECT_TRUE(sprite.saveToFile(rightFolder.path + name));
			this->quellith = TestUtils::makeQuellith(folder).release();

			auto right = new TestUtils::CharacterProbe(1, rightFolder.path, TestUtils::Palettes{}, nullptr);
			auto stage = emptyStage();
			auto manager = std::make_unique<TestUtils::BattleProbe>(stage, TestUtils::sparringParams(this->quellith, this->leftIcon), TestUtils::sparringParams(right, this->rightIcon));

			// Taken before the move below, which leaves manager null.
			this->battle = manager.get();
			game->battleMgr = std::move(manager);
		}

		std::vector<char> image() const
		{
			// Starts zeroed, so a byte that copyToBuffer skips cannot make two images differ.
			std::vector<char> bytes(this->battle->getBufferSize());

			this->battle->copyToBuffer(bytes.data());
			return bytes;
		}
	};
}

TEST_F(QuellithBattleImage, ARestoreRelinksShadowsFlowerAndTwins)
{
	auto &q = *this->quellith;

	ASSERT_EQ(this->battle->_objects.size(), 16U);
	q._spawnSubObject(*this->battle, 0, true);
	q._spawnSubObject(*this->battle, 1, true);
	// Crouching makes the flower, which comes after the two shadows; those take object indices 16
	// and 17, behind the 16 butterflies.
	q.enter(ACTION_CROUCHING);
	q._tickMove();
	ASSERT_EQ(q._shadows.size(), 2U);
	ASSERT_TRUE(q._flower);

	auto saved = this->image();
	auto ids = std::vector<uint32_t>{q._shadows[0].first, q._shadows[1].first, q._flower->first};

	// Later: one shadow dies and leaves, the flower is gone, a third shadow comes.
	TestUtils::ObjectView::kill(*q._shadows[0].second);
	// Index 16 is the first shadow spawned above. Only the battle's list changes here; postUpdate
	// then lets her own list follow.
	this->battle->_objects.erase(this->battle->_objects.begin() + 16);
	q.postUpdate();
	q._spawnSubObject(*this->battle, 1, true);
	q._flower.reset();
	// Without a real change, the comparison after the restore would prove nothing.
	ASSERT_NE(this->image(), saved);

	this->battle->restoreFromBuffer(saved.data());
	EXPECT_EQ(this->image(), saved);
	ASSERT_EQ(q._shadows.size(), 2U);
	for (size_t i = 0; i < 2; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(q._shadows[i].first, ids[i]);
		EXPECT_EQ(q._shadows[i].second, this->battle->getObjectFromId(ids[i]));
		// Needed beside the comparison above, which two null pointers would also pass.
		EXPECT_TRUE(q._shadows[i].second);
	}
	ASSERT_TRUE(q._flower);
	EXPECT_EQ(q._flower->first, ids[2]);
	EXPECT_EQ(q._flower->second, this->battle->getObjectFromId(ids[2]));
	EXPECT_TRUE(q._flower->second);
	for (unsigned k = 0; k < 8; k++) {
		SCOPED_TRACE(k);
		auto happy = q._happyButterflies[k];
		auto weird = q._weirdButterflies[k];

		EXPECT_EQ(happy.second, this->battle->getObjectFromId(happy.first).get());
		EXPECT_EQ(weird.second, this->battle->getObjectFromId(weird.first).get());
		EXPECT_EQ(weird.second->getTwin(), happy.second);
	}
}
