#ifndef EMBERLATTICE_TESTS_TESTBATTLEMANAGER_HPP
#define EMBERLATTICE_TESTS_TESTBATTLEMANAGER_HPP

#include <memory>
#include <gtest/gtest.h>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/ContextFixture.hpp"

namespace TestUtils
{
	/// A battle manager without fighters or stage, whose registry and platform list tests fill directly.
	class TestBattleManager : public Emberlattice::BattleManager {
	public:
		using BattleManager::_platforms;
		using BattleManager::_objects;
		using BattleManager::lastObjectId;
		using BattleManager::_battleHudSprite;

		TestBattleManager() = default;
	};

	/// A game context whose running battle is a TestBattleManager, as objects read it every tick.
	class BattleFixture : public testing::Test {
	protected:
		Context context;
		TestBattleManager *battle = nullptr;

		void SetUp() override
		{
			auto manager = std::make_unique<TestBattleManager>();

			this->battle = manager.get();
			Emberlattice::game->battleMgr = std::move(manager);
		}
	};
}

#endif //EMBERLATTICE_TESTS_TESTBATTLEMANAGER_HPP
