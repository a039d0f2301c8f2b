# Makes FOLDER an empty folder (the HOME of the UI tests).
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
