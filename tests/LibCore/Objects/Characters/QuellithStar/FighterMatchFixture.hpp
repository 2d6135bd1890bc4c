#ifndef EMBERLATTICE_TESTS_FIGHTERMATCHFIXTURE_HPP
#define EMBERLATTICE_TESTS_FIGHTERMATCHFIXTURE_HPP

#include <memory>
#include <utility>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include "LibCore/Objects/CharacterFolder.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"

namespace TestUtils
{
	/// A match fixture whose battle, of class Battle, sets two test fighters of class Fighter against
	/// each other on an empty stage, made from plain folders "left" and "right" with 8 x 8 sprites;
	/// the battle runs as game->battleMgr.
	template<typename Fighter, typename Battle>
	class FighterMatchFixture : public MatchFixture {
	protected:
		Battle *battle = nullptr;

		void SetUp() override
		{
			MatchFixture::SetUp();

			CharacterFolder leftFolder{this->context.dir, "left"};
			CharacterFolder rightFolder{this->context.dir, "right"};
			sf::Image sprite;

			sprite.create(8, 8, sf::Color::Blue);
			for (auto folder : {&leftFolder, &rightFolder})
				for (auto name : {"/ball.png", "/idle.png"})
					EXPECT_TRUE(sprite.saveToFile(folder->path + name));

			auto side = [](const CharacterFolder &folder, unsigned index, unsigned icon) {
				auto chr = new Fighter(index, folder.path, std::pair<std::vector<Emberlattice::Color>, std::vector<Emberlattice::Color>>{}, nullptr);

				return sparringParams(chr, icon);
			};
			auto stage = stageWith([] { return std::vector<Emberlattice::Platform *>{}; }, [] { return std::vector<Emberlattice::IObject *>{}; });
			auto manager = std::make_unique<Battle>(stage, side(leftFolder, 0, this->leftIcon), side(rightFolder, 1, this->rightIcon));

			this->battle = manager.get();
			Emberlattice::game->battleMgr = std::move(manager);
		}
	};
}

#endif //EMBERLATTICE_TESTS_FIGHTERMATCHFIXTURE_HPP
