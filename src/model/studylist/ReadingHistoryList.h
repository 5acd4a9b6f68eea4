#pragma once

// The reading states the user saved, newest last.

#include "model/studylist/HistoryFolderList.h"

class ReadingHistoryList : public HistoryFolderList {};
