-- The local study store on SQLite. Statements are separated by blank lines.
-- Image_Count and Frame_Count of a study follow its LocalImage rows; a
-- study's image and attachment rows go with its LocalStudy row.

CREATE TABLE LocalStudy (
  Study_Instance_UID varchar(64) NOT NULL PRIMARY KEY,
  Patient_ID varchar(64) NOT NULL DEFAULT '',
  Accession_Number varchar(64) NOT NULL DEFAULT '',
  Study_ID varchar(64) NOT NULL DEFAULT '',
  Patient_Name varchar(256) NOT NULL DEFAULT '',
  Patient_Alphabet varchar(256) NOT NULL DEFAULT '',
  Patient_Kana varchar(256) NOT NULL DEFAULT '',
  Patient_Sex varchar(16) NOT NULL DEFAULT '',
  Patient_Birth_Date varchar(8) NOT NULL DEFAULT '',
  Patient_Comment varchar(1024) NOT NULL DEFAULT '',
  Patient_Age varchar(16) NOT NULL DEFAULT '',
  Study_Date varchar(8) NOT NULL DEFAULT '',
  Study_Time varchar(16) NOT NULL DEFAULT '',
  Requesting_Service varchar(64) NOT NULL DEFAULT '',
  Requesting_Physician varchar(256) NOT NULL DEFAULT '',
  Referring_Physician varchar(256) NOT NULL DEFAULT '',
  Reading_Physician varchar(256) NOT NULL DEFAULT '',
  Institution_Name varchar(256) NOT NULL DEFAULT '',
  Department varchar(256) NOT NULL DEFAULT '',
  Device_Name varchar(256) NOT NULL DEFAULT '',
  Modality varchar(64) NOT NULL DEFAULT '',
  Body_Part_Examined varchar(64) NOT NULL DEFAULT '',
  Study_Description varchar(256) NOT NULL DEFAULT '',
  Patient_Size varchar(16) NOT NULL DEFAULT '',
  Patient_Weight varchar(16) NOT NULL DEFAULT '',
  AE_Title varchar(16) NOT NULL DEFAULT '',
  Other_Name varchar(256) NOT NULL DEFAULT '',
  Manufacture varchar(256) NOT NULL DEFAULT '',
  Software_Version varchar(256) NOT NULL DEFAULT '',
  Station_Name varchar(256) NOT NULL DEFAULT '',
  Image_Count int NOT NULL DEFAULT 0,
  Frame_Count int NOT NULL DEFAULT 0,
  Entry_Date datetime NOT NULL DEFAULT (datetime('now','localtime')),
  Create_Date varchar(8) NOT NULL DEFAULT '',
  Reserve1 varchar(256) NOT NULL DEFAULT '',
  Reserve2 varchar(256) NOT NULL DEFAULT '',
  Reserve3 varchar(256) NOT NULL DEFAULT '',
  Reserve4 varchar(256) NOT NULL DEFAULT '',
  Reserve5 varchar(256) NOT NULL DEFAULT '',
  Readed_Status varchar(16) NOT NULL DEFAULT '',
  Readed_Description varchar(1024) NOT NULL DEFAULT '',
  Readed_UserName varchar(256) NOT NULL DEFAULT ''
);

CREATE TABLE LocalImage (
  Study_Instance_UID varchar(64) NOT NULL,
  SOP_Instance_UID varchar(64) NOT NULL,
  Series_Instance_UID varchar(64) NOT NULL DEFAULT '',
  Series_Number varchar(16) NOT NULL DEFAULT '0',
  Modality varchar(64) NOT NULL DEFAULT '',
  Body_Part_Examined varchar(64) NOT NULL DEFAULT '',
  Study_Description varchar(256) NOT NULL DEFAULT '',
  Series_Description varchar(256) NOT NULL DEFAULT '',
  Protocol_Name varchar(256) NOT NULL DEFAULT '',
  Image_Number varchar(16) NOT NULL DEFAULT '0',
  SOP_Class_UID varchar(64) NOT NULL DEFAULT '',
  Scan_Options varchar(64) NOT NULL DEFAULT '',
  Slice_Thickness varchar(32) NOT NULL DEFAULT '',
  Patient_Orientation varchar(32) NOT NULL DEFAULT '',
  Image_Position varchar(128) NOT NULL DEFAULT '',
  Image_Orientation varchar(256) NOT NULL DEFAULT '',
  Repetition_Time varchar(32) NOT NULL DEFAULT '',
  Echo_Time varchar(32) NOT NULL DEFAULT '',
  Scaning_Sequence varchar(64) NOT NULL DEFAULT '',
  Flip_Angle varchar(32) NOT NULL DEFAULT '',
  Slice_Location varchar(32) NOT NULL DEFAULT '',
  Image_Time varchar(16) NOT NULL DEFAULT '',
  View_Position varchar(16) NOT NULL DEFAULT '',
  View_Modifier varchar(64) NOT NULL DEFAULT '',
  Laterality varchar(16) NOT NULL DEFAULT '',
  Nipple_Position int NOT NULL DEFAULT 0,
  Offset_Pos_Row float NOT NULL DEFAULT 0,
  Offset_Pos_Col float NOT NULL DEFAULT 0,
  Pixel_Spacing_Row varchar(32) NOT NULL DEFAULT '',
  Pixel_Spacing_Col varchar(32) NOT NULL DEFAULT '',
  Window_Level varchar(32) NOT NULL DEFAULT '',
  Window_Width varchar(32) NOT NULL DEFAULT '',
  Image_Comments varchar(1024) NOT NULL DEFAULT '',
  Number_Of_Frame int NOT NULL DEFAULT 1,
  Document_Date varchar(8) NOT NULL DEFAULT '',
  Document_Time varchar(16) NOT NULL DEFAULT '',
  Complete_Flag varchar(16) NOT NULL DEFAULT '',
  Complete_Description varchar(256) NOT NULL DEFAULT '',
  Concept_Code varchar(64) NOT NULL DEFAULT '',
  Concept_Name varchar(256) NOT NULL DEFAULT '',
  PRIMARY KEY (Study_Instance_UID, SOP_Instance_UID)
);

CREATE TABLE LocalAttach (
  Study_Instance_UID varchar(64) NOT NULL,
  No int NOT NULL,
  Label varchar(256) NOT NULL DEFAULT '',
  Extension varchar(16) NOT NULL DEFAULT '',
  Size varchar(32) NOT NULL DEFAULT '',
  Update_Date datetime NOT NULL DEFAULT (datetime('now','localtime')),
  Uploaded int NOT NULL DEFAULT 0,
  PRIMARY KEY (Study_Instance_UID, No)
);

CREATE TABLE VorlaJudge (
  Target_UID varchar(64) NOT NULL PRIMARY KEY,
  Marker varchar(64) NOT NULL DEFAULT '',
  Visit int NOT NULL DEFAULT 0,
  Cycle varchar(64) NOT NULL DEFAULT '',
  Recist_Judge varchar(64) NOT NULL DEFAULT '',
  Who_Judge varchar(64) NOT NULL DEFAULT '',
  Comment varchar(1024) NOT NULL DEFAULT '',
  Judge_Date varchar(32) NOT NULL DEFAULT ''
);

CREATE TRIGGER LocalImage_Added AFTER INSERT ON LocalImage
BEGIN
  UPDATE LocalStudy SET Image_Count = Image_Count + 1,
    Frame_Count = Frame_Count + max(NEW.Number_Of_Frame, 1)
    WHERE Study_Instance_UID = NEW.Study_Instance_UID;
END;

CREATE TRIGGER LocalImage_Removed AFTER DELETE ON LocalImage
BEGIN
  UPDATE LocalStudy SET Image_Count = max(Image_Count - 1, 0),
    Frame_Count = max(Frame_Count - max(OLD.Number_Of_Frame, 1), 0)
    WHERE Study_Instance_UID = OLD.Study_Instance_UID;
END;

CREATE TRIGGER LocalStudy_Removed AFTER DELETE ON LocalStudy
BEGIN
  DELETE FROM LocalImage WHERE Study_Instance_UID = OLD.Study_Instance_UID;
  DELETE FROM LocalAttach WHERE Study_Instance_UID = OLD.Study_Instance_UID;
END;
