/*
 * Checks that a battle image brings back four shadows, one of each element, both when the battle
 * still holds them and when they must be made again. They are spawned into the left fighter's
 * slots, ticked by the test itself, saved, changed, and then restored twice. After each restore a
 * new image must equal the saved one, and class, slot and owner must match.
 */
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "FighterMatchFixture.hpp"
#include "ShadowFixture.hpp"

using namespace Emberlattice;

namespace
{
	class ShadowBattle : public TestUtils::BattleProbe {
	public:
		using BattleProbe::BattleProbe;

		// The cast is unchecked and relies on the fixture building both fighters as ShadowFighter.
		TestUtils::ShadowFighter &left() { return static_cast<TestUtils::ShadowFighter &>(*this->_leftCharacter); }
		TestUtils::ShadowFighter &right() { return static_cast<TestUtils::ShadowFighter &>(*this->_rightCharacter); }

		std::vector<char> image() const
		{
			std::vector<char> bytes(this->getBufferSize());

			this->copyToBuffer(bytes.data());
			return bytes;
		}
	};

	using ShadowBattleImage = TestUtils::FighterMatchFixture<TestUtils::ShadowFighter, ShadowBattle>;

	template<typename T>
	bool holds(const std::shared_ptr<IObject> &object)
	{
		return dynamic_cast<T *>(object.get()) != nullptr;
	}
}

TEST_F(ShadowBattleImage, ShadowsComeBackFromTheImageAsTheyWere)
{
	auto &owner = this->battle->left();
	std::vector<std::shared_ptr<IObject>> shadows;

	// The id is also the slot, so slot i and object i hold the same shadow.
	for (unsigned id = 0; id < 4; id++)
		shadows.push_back(owner.spawnInto(*this->battle, id, id));
	// Give each of them a state of its own: idle and armed, some hit, the void one mid-attack.
	this->battle->right()._action = 29;
	for (int tick = 0; tick < 130; tick++)
		for (auto &shadow : shadows) {
			shadow->fdCacheValid = false;
			shadow->update();
			shadow->_computeFrameDataCache();
		}
	static_cast<Shadow &>(*shadows[3]).setInvincible(33);

	auto saved = this->battle->image();

	// Move on, so that the restore has something to undo.
	for (int tick = 0; tick < 7; tick++)
		for (auto &shadow : shadows) {
			shadow->fdCacheValid = false;
			shadow->update();
			shadow->_computeFrameDataCache();
		}
	ASSERT_NE(this->battle->image(), saved);

	// Into the shadows that live on, then into new ones, as when they are gone.
	for (bool kept : {true, false}) {
		SCOPED_TRACE(kept ? "kept" : "made again");

		// Weak pointers let expired tell whether the old shadows are gone. That needs shadows
		// cleared below and the owner's slots replaced by the restore, as both hold them strongly.
		std::vector<std::weak_ptr<IObject>> old(shadows.begin(), shadows.end());

		shadows.clear();
		if (!kept)
			this->battle->_objects.clear();
		this->battle->restoreFromBuffer(saved.data());
		EXPECT_EQ(this->battle->image(), saved);

		auto &objects = this->battle->_objects;

		ASSERT_EQ(objects.size(), 4U);
		for (size_t i = 0; i < old.size(); i++) {
			if (kept)
				EXPECT_EQ(old[i].lock(), objects[i].second);
			else
				EXPECT_TRUE(old[i].expired());
		}
		EXPECT_TRUE(holds<NeutralShadow>(objects[0].second));
		EXPECT_TRUE(holds<SpiritShadow>(objects[1].second));
		EXPECT_TRUE(holds<VoidShadow>(objects[2].second));
		EXPECT_TRUE(holds<MatterShadow>(objects[3].second));
		for (size_t slot = 0; slot < 4; slot++) {
			SCOPED_TRACE(slot);
			EXPECT_EQ(owner._subobjects[slot].second, objects[slot].second);
			EXPECT_EQ(dynamic_cast<SubObject &>(*objects[slot].second).getOwnerObj(), &owner);
		}
		// Refilled so that the second pass watches the shadows alive now.
		for (auto &[id, object] : objects)
			shadows.push_back(object);
	}
}
