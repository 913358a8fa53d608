-- Handlers that Vistrels calls for Capture One 20 (application id "com.captureone.captureone13").
-- Each is called with a subroutine-call Apple event naming the handler; the arguments come in
-- the order given here.

on currentDocument()
	tell application id "com.captureone.captureone13"
		return name of current document
	end tell
end currentDocument

on selectVariant(isFirst)
	tell application id "com.captureone.captureone13"
		tell current document
			set theVariants to variants of current collection
			if (count of theVariants) is 0 then return
			if isFirst then
				select (item 1 of theVariants)
			else
				select (item -1 of theVariants)
			end if
		end tell
	end tell
end selectVariant

on changeSelection(theChange)
	tell application id "com.captureone.captureone13"
		tell current document to select theChange
	end tell
end changeSelection

on captureImage()
	tell application id "com.captureone.captureone13"
		tell current document to capture
	end tell
end captureImage

on liveView(state)
	tell application id "com.captureone.captureone13"
		tell camera of current document to set live view to state
	end tell
end liveView

on toggleLiveView()
	tell application id "com.captureone.captureone13"
		tell camera of current document
			set live view to not live view
			return live view
		end tell
	end tell
end toggleLiveView

on favoritesList()
	tell application id "com.captureone.captureone13"
		return name of every collection of current document whose kind is favorite
	end tell
end favoritesList

on collectionInfo(collectionName)
	tell application id "com.captureone.captureone13"
		set theCollection to first collection of current document whose name is collectionName
		set theFolder to missing value
		set theRules to missing value
		try
			set theFolder to folder of theCollection
		end try
		try
			set theRules to rules of theCollection
		end try
		set theKind to kind of theCollection
		if theKind is album then
			set theCode to "CCal"
		else if theKind is catalog folder then
			set theCode to "CCff"
		else if theKind is favorite then
			set theCode to "CCfv"
		else if theKind is group then
			set theCode to "CCgp"
		else if theKind is project then
			set theCode to "CCpj"
		else
			set theCode to "CCsm"
		end if
		return {name of theCollection, theCode, theFolder, theRules, count of variants of theCollection}
	end tell
end collectionInfo

on folderInfo(theFolder)
	set thePath to my folderPath(theFolder)
	tell application id "com.captureone.captureone13"
		tell current document
			set isCapture to my folderPath(captures as alias) is thePath
			set isSelects to my folderPath(selects as alias) is thePath
			set isOutput to my folderPath(output as alias) is thePath
			set isTrash to my folderPath(trash as alias) is thePath
			set isFavorite to false
			repeat with theFavorite in (every collection whose kind is favorite)
				try
					if my folderPath(folder of (contents of theFavorite)) is thePath then set isFavorite to true
				end try
			end repeat
			return {isCapture, isSelects, isOutput, isTrash, isFavorite}
		end tell
	end tell
end folderInfo

-- The POSIX path of a folder without the slash that ends the path of a folder alias, so that
-- the same folder compares equal however it was given.
on folderPath(theFolder)
	set thePath to POSIX path of theFolder
	if thePath ends with "/" and thePath is not "/" then set thePath to text 1 thru -2 of thePath
	return thePath
end folderPath

on variantsIn(collectionName)
	tell application id "com.captureone.captureone13"
		set theCollection to first collection of current document whose name is collectionName
		return name of every variant of theCollection
	end tell
end variantsIn

on setCaptureFolder(theFolder)
	tell application id "com.captureone.captureone13"
		tell current document
			if class of theFolder is text then
				set captures to POSIX file theFolder
			else
				set captures to theFolder
			end if
			return POSIX path of (captures as alias)
		end tell
	end tell
end setCaptureFolder

on getCaptureFolderName()
	tell application id "com.captureone.captureone13"
		set theFolder to captures of current document as alias
	end tell
	return name of (info for theFolder)
end getCaptureFolderName

on getCaptureFolder()
	tell application id "com.captureone.captureone13"
		return captures of current document as «class furl»
	end tell
end getCaptureFolder

on browseFolder(theFolder)
	tell application id "com.captureone.captureone13"
		tell current document
			set current collection to first collection whose folder is theFolder
		end tell
	end tell
end browseFolder

on makeDirsAndFaves(dirNames, setCapture)
	tell application id "com.captureone.captureone13"
		tell current document
			set theParent to POSIX path of (captures as alias)
			set lastPath to ""
			repeat with theName in dirNames
				set lastPath to theParent & (contents of theName)
				tell current application to do shell script "mkdir -p " & quoted form of lastPath
				make new collection with properties {kind:favorite, file:(POSIX file lastPath)}
			end repeat
			if setCapture and lastPath is not "" then set captures to POSIX file lastPath
			return lastPath
		end tell
	end tell
end makeDirsAndFaves

on addFavorites(theFolders, setCapture)
	tell application id "com.captureone.captureone13"
		tell current document
			repeat with theFolder in theFolders
				make new collection with properties {kind:favorite, file:(contents of theFolder)}
			end repeat
			if setCapture and (count of theFolders) > 0 then set captures to item -1 of theFolders
		end tell
	end tell
end addFavorites

on removeFavorites(theFolders)
	tell application id "com.captureone.captureone13"
		tell current document
			repeat with theFolder in theFolders
				set theTarget to contents of theFolder
				delete (every collection whose kind is favorite and folder is theTarget)
			end repeat
		end tell
	end tell
end removeFavorites

on removeAllFavorites()
	tell application id "com.captureone.captureone13"
		tell current document to delete (every collection whose kind is favorite)
	end tell
end removeAllFavorites

on setOverlay(thePath)
	tell application id "com.captureone.captureone13"
		tell current document
			set overlay file to POSIX file thePath
			set overlay visible to true
		end tell
	end tell
end setOverlay

on toggleOverlay()
	tell application id "com.captureone.captureone13"
		tell current document to set overlay visible to not overlay visible
	end tell
end toggleOverlay

on toggleGrid()
	tell application id "com.captureone.captureone13"
		tell current document to set grid visible to not grid visible
	end tell
end toggleGrid

on toggleGuides()
	tell application id "com.captureone.captureone13"
		tell current document to set guides visible to not guides visible
	end tell
end toggleGuides

on getCaptureName()
	tell application id "com.captureone.captureone13"
		tell current document to return {capture name format, capture name}
	end tell
end getCaptureName

on setCaptureName(captureFormat, captureName)
	tell application id "com.captureone.captureone13"
		tell current document
			if captureFormat is not missing value then set capture name format to captureFormat
			if captureName is not missing value then set capture name to captureName
			return {capture name format, capture name}
		end tell
	end tell
end setCaptureName

on setCaptureCounter(theCounter)
	tell application id "com.captureone.captureone13"
		tell current document to set capture counter to theCounter
	end tell
end setCaptureCounter

on listStyles()
	tell application id "com.captureone.captureone13"
		return name of every style
	end tell
end listStyles

on setCaptureStyles(theStyles)
	tell application id "com.captureone.captureone13"
		tell current document to set capture styles to theStyles
	end tell
end setCaptureStyles

on listProcessRecipes()
	tell application id "com.captureone.captureone13"
		return name of every recipe of current document
	end tell
end listProcessRecipes

on processVariants(recipeName)
	tell application id "com.captureone.captureone13"
		tell current document
			repeat with theVariant in (variants whose selected is true)
				if recipeName is missing value then
					process (contents of theVariant)
				else
					process (contents of theVariant) recipe recipeName
				end if
			end repeat
		end tell
	end tell
end processVariants

on availableCameraValues(theAttribute)
	tell application id "com.captureone.captureone13"
		tell camera of current document
			set AppleScript's text item delimiters to "|"
			set theValues to (get available values for theAttribute) as text
			set AppleScript's text item delimiters to ""
			return theValues
		end tell
	end tell
end availableCameraValues

on resetSetting(theAttribute, defaultValue)
	tell application id "com.captureone.captureone13"
		tell camera of current document to set value for theAttribute to defaultValue
	end tell
end resetSetting

on adjustSetting(theAttribute, theAction)
	tell application id "com.captureone.captureone13"
		tell camera of current document
			if theAction is "incrementSetting" then
				adjust theAttribute by 1
			else
				adjust theAttribute by -1
			end if
		end tell
	end tell
end adjustSetting

on valueOfSetting(theAttribute)
	tell application id "com.captureone.captureone13"
		tell camera of current document to return (get value for theAttribute) as text
	end tell
end valueOfSetting

on moveCaptureFolder(goUp)
	tell application id "com.captureone.captureone13"
		set theFolder to my folderPath(captures of current document as alias)
	end tell
	if goUp then
		set theTarget to do shell script "dirname " & quoted form of theFolder
	else
		set theChildren to paragraphs of (do shell script "find " & quoted form of theFolder & " -mindepth 1 -maxdepth 1 -type d | sort")
		if (count of theChildren) is 0 then return
		set theTarget to item 1 of theChildren
	end if
	tell application id "com.captureone.captureone13"
		set captures of current document to POSIX file theTarget
	end tell
end moveCaptureFolder

on resetCrop()
	tell application id "com.captureone.captureone13"
		tell current document
			repeat with theVariant in (variants whose selected is true)
				reset crop (contents of theVariant)
			end repeat
		end tell
	end tell
end resetCrop

on toggleSortOrder()
	tell application id "com.captureone.captureone13"
		tell current document to set sort reversed to not sort reversed
	end tell
end toggleSortOrder

on setStarRating(theRating, primaryOnly)
	tell application id "com.captureone.captureone13"
		tell current document
			if primaryOnly then
				set rating of primary variant to theRating
			else
				set rating of (variants whose selected is true) to theRating
			end if
		end tell
	end tell
end setStarRating

on setColorTag(theTag, primaryOnly)
	tell application id "com.captureone.captureone13"
		tell current document
			if primaryOnly then
				set color tag of primary variant to theTag
			else
				set color tag of (variants whose selected is true) to theTag
			end if
		end tell
	end tell
end setColorTag
