#ifndef EMBERLATTICE_SCENEARGUMENTS_HPP
#define EMBERLATTICE_SCENEARGUMENTS_HPP

#include <functional>
#include <string>

namespace Emberlattice
{
	/// Base of every scene's arguments. Owned by the scene manager once given to a switch.
	class SceneArguments {
	public:
		/// Progress text callback, set by the loading scene before it builds the target; empty otherwise.
		std::function<void (const std::string &)> reportProgressA;
		/// Same as reportProgressA, for wide text.
		std::function<void (const std::wstring &)> reportProgressW;

		virtual ~SceneArguments() = default;
	};
}

#endif //EMBERLATTICE_SCENEARGUMENTS_HPP
