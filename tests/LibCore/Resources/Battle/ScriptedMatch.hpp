#ifndef EMBERLATTICE_TESTS_SCRIPTEDMATCH_HPP
#define EMBERLATTICE_TESTS_SCRIPTEDMATCH_HPP

#include <string>
#include <utility>
#include <vector>
#include "BattleFixture.hpp"
#include "ScriptedObjects.hpp"

namespace TestUtils
{
	/// A match of two scripted fighters "L" and "R", with the scripted platforms and decorations the
	/// test asks for, all logging into events.
	class ScriptedMatch : public MatchFixture {
	protected:
		Events events;
		ScriptedFighter *left = nullptr;
		ScriptedFighter *right = nullptr;
		BattleProbe *battle = nullptr;

		/// Starts the match: the fighters play the frames of action 0, the platforms and decorations are
		/// scripted objects of those names.
		void start(std::vector<Emberlattice::FrameData> leftFrames = {taggedFrame(11)},
			std::vector<Emberlattice::FrameData> rightFrames = {taggedFrame(22)},
			std::vector<std::string> platforms = {}, std::vector<std::string> decorations = {})
		{
			auto platformFile = writePlatformFile(this->context.dir, {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}});
			auto stage = stageWith(
				[this, platforms, platformFile] {
					std::vector<Emberlattice::Platform *> result;

					for (auto &name : platforms)
						result.push_back(new ScriptedPlatform(name, this->events, platformFile));
					return result;
				},
				[this, decorations] {
					std::vector<Emberlattice::IObject *> result;

					for (auto &name : decorations) {
						auto decoration = new ScriptedObject(name, this->events, 55);

						// A decoration that would hit everybody if it were asked.
						decoration->targets = {"L", "R", "O1", "P1"};
						result.push_back(decoration);
					}
					return result;
				});

			this->left = new ScriptedFighter("L", this->events, std::move(leftFrames));
			this->right = new ScriptedFighter("R", this->events, std::move(rightFrames));
			this->battle = &this->startMatch(stage, sparringParams(this->left, this->leftIcon),
				sparringParams(this->right, this->rightIcon));
		}
	};
}

#endif //EMBERLATTICE_TESTS_SCRIPTEDMATCH_HPP
