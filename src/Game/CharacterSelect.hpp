#ifndef EMBERLATTICE_CHARACTERSELECT_HPP
#define EMBERLATTICE_CHARACTERSELECT_HPP

#include <memory>
#include <string>
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Resources/SceneArguments.hpp"

namespace Emberlattice
{
	/// The local character select ("char_select").
	class CharacterSelect {
	public:
		/// What the title screen and the end of a match hand to the select scene.
		class Arguments : public SceneArguments {
		public:
			std::shared_ptr<IInput> leftInput;
			std::shared_ptr<IInput> rightInput;
			int leftPos = 0;
			int rightPos = 0;
			int leftPalette = 0;
			int rightPalette = 0;
			int stage = 0;
			int platformCfg = 0;
			std::string inGameSceneName;
		};
	};
}

#endif //EMBERLATTICE_CHARACTERSELECT_HPP
