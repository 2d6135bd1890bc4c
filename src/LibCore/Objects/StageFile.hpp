#ifndef EMBERLATTICE_STAGEFILE_HPP
#define EMBERLATTICE_STAGEFILE_HPP

#include <string>
#include "LibCore/Resources/Assets/FrameData.hpp"

/// What the decorations of a stage's object file share.
namespace Emberlattice::StageFile
{
	/// The path up to, not including, its last '/'; the whole path when it has none.
	inline std::string folderOf(const std::string &path)
	{
		return path.substr(0, path.rfind('/'));
	}

	/// The move data of a decoration's frame data file, its paths relative to the file's folder, with no palette.
	/// Throws as FrameData::loadFile does.
	inline FrameData::ActionMap loadMoves(const std::string &path)
	{
		return FrameData::loadFile(path, folderOf(path), {});
	}
}

#endif //EMBERLATTICE_STAGEFILE_HPP
