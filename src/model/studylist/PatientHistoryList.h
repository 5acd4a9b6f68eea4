#pragma once

// The reading states of the patients opened before, newest last.

#include "model/studylist/HistoryFolderList.h"

class PatientHistoryList : public HistoryFolderList {};
