#ifndef EMBERLATTICE_LOADINGARGUMENTS_HPP
#define EMBERLATTICE_LOADINGARGUMENTS_HPP

#include <functional>
#include "LibCore/Resources/SceneArguments.hpp"
#include "LibCore/Resources/SceneManager.hpp"

namespace Emberlattice
{
	/// What the scene manager gives the "loading" scene's constructor; lives only for that call.
	class LoadingArguments : public SceneArguments {
	public:
		/// Hands the built scene back to the scene manager; to be called on the main thread.
		std::function<void (IScene *)> onLoadingFinished;
		/// The entry whose constructor builds the target scene. Stays valid while the build runs.
		const SceneManager::SceneConstructor *sceneConstructor = nullptr;
		/// The target scene's arguments, still owned by the scene manager. Stay valid while the build runs.
		SceneArguments *arguments = nullptr;
	};
}

#endif //EMBERLATTICE_LOADINGARGUMENTS_HPP
