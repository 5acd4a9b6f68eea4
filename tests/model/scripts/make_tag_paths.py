"""Writes a small image object with nested sequences, dates, times and numbers
for the tag path reads.

Usage: make_tag_paths.py <output>
"""
import sys

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

CT = "1.2.840.10008.5.1.4.1.1.2"


def item(**values):
    ds = Dataset()
    for key, value in values.items():
        setattr(ds, key, value)
    return ds


meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = CT
meta.MediaStorageSOPInstanceUID = "1.2.3.4.5"
meta.TransferSyntaxUID = ExplicitVRLittleEndian
ds = FileDataset(sys.argv[1], {}, file_meta=meta, preamble=b"\0" * 128)
ds.SOPClassUID = CT
ds.SOPInstanceUID = "1.2.3.4.5"
ds.Modality = "CT"
ds.StudyDate = "20211222"
ds.StudyTime = "101530 "
ds.SliceThickness = "1.25"
ds.ExposureTime = "125"
ds.SeriesDescription = "Chest"
ds.ImageComments = "not a number"
ds.ReferencedSeriesSequence = Sequence([
    item(SeriesInstanceUID="1.9.1",
         ReferencedImageSequence=Sequence([item(ReferencedSOPInstanceUID="1.9.1.1")])),
    item(SeriesInstanceUID="1.9.2",
         ReferencedImageSequence=Sequence([item(ReferencedSOPInstanceUID="1.9.2.1"),
                                           item(ReferencedSOPInstanceUID="1.9.2.2")])),
])
ds.RequestAttributesSequence = Sequence([
    item(RequestedProcedureID="RP1"),
    item(RequestedProcedureID="RP2"),
])
ds.SourceImageSequence = Sequence([
    item(ReferencedSOPClassUID=CT, ReferencedSOPInstanceUID="1.8.1"),
    item(ReferencedSOPClassUID=CT),
    item(ReferencedSOPClassUID=CT, ReferencedSOPInstanceUID="1.8.3"),
])
ds.is_little_endian = True
ds.is_implicit_VR = False
ds.save_as(sys.argv[1], write_like_original=False)
