# The stacks of the folder export: one 30-frame object and twelve single
# images, all small 8-bit images.
import os
import sys

import numpy as np
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

out = sys.argv[1]


def image(name, uid, frames):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7"
    meta.MediaStorageSOPInstanceUID = uid
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(name, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = uid
    ds.StudyInstanceUID = "1.2.3.100"
    ds.SeriesInstanceUID = "1.2.3.101"
    ds.PatientName = "Test^Patient"
    ds.PatientID = "12345"
    ds.Modality = "OT"
    ds.SeriesNumber = "1"
    ds.InstanceNumber = "1"
    ds.ConversionType = "WSD"
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated = ds.BitsStored = 8
    ds.HighBit = 7
    ds.PixelRepresentation = 0
    ds.Rows, ds.Columns = 32, 32
    if frames > 1:
        ds.NumberOfFrames = frames
    ds.PixelData = (np.arange(frames * 32 * 32) % 200).astype(np.uint8).tobytes()
    ds.save_as(os.path.join(out, name + ".dcm"), write_like_original=False)


image("multi", "1.2.3.4.1", 30)
for i in range(12):
    image("single%02d" % i, "1.2.3.4.%d" % (100 + i), 1)
