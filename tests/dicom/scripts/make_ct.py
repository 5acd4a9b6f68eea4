#!/usr/bin/python3
"""Writes a small CT image (explicit VR little endian) with the modules a CT
object needs, except Slice Thickness, which saving is expected to add."""
import struct
import sys

from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

CT = '1.2.840.10008.5.1.4.1.1.2'


def main(out_path):
    ds = Dataset()
    ds.SpecificCharacterSet = 'ISO_IR 100'
    ds.ImageType = ['ORIGINAL', 'PRIMARY', 'AXIAL']
    ds.SOPClassUID = CT
    ds.SOPInstanceUID = '1.2.826.0.1.3680043.10000001.3.1'
    ds.StudyDate = '20240131'
    ds.StudyTime = '120000'
    ds.AccessionNumber = 'A1'
    ds.Modality = 'CT'
    ds.Laterality = ''
    ds.PatientPosition = 'HFS'
    ds.Manufacturer = 'Maker'
    ds.ReferringPhysicianName = 'Ref^Doc'
    ds.PatientName = 'M\u00fcller^Hans'
    ds.PatientID = 'P1'
    ds.PatientBirthDate = '19700101'
    ds.PatientSex = 'M'
    ds.KVP = '120'
    ds.StudyInstanceUID = '1.2.826.0.1.3680043.10000001.1.1'
    ds.SeriesInstanceUID = '1.2.826.0.1.3680043.10000001.2.1'
    ds.StudyID = 'S1'
    ds.SeriesNumber = '1'
    ds.AcquisitionNumber = '1'
    ds.InstanceNumber = '1'
    ds.ImagePositionPatient = ['0', '0', '0']
    ds.ImageOrientationPatient = ['1', '0', '0', '0', '1', '0']
    ds.FrameOfReferenceUID = '1.2.826.0.1.3680043.10000001.4.1'
    ds.PositionReferenceIndicator = ''
    item = Dataset()
    item.ReferencedSOPClassUID = CT
    item.ReferencedSOPInstanceUID = '1.2.826.0.1.3680043.10000001.3.0'
    ds.ReferencedImageSequence = Sequence([item])
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = 'MONOCHROME2'
    ds.Rows = 4
    ds.Columns = 4
    ds.PixelSpacing = ['0.5', '0.5']
    ds.BitsAllocated = 16
    ds.BitsStored = 12
    ds.HighBit = 11
    ds.PixelRepresentation = 0
    ds.RescaleIntercept = '-1024'
    ds.RescaleSlope = '1'
    ds.PixelData = struct.pack('<16H', *range(0, 1600, 100))
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = CT
    meta.MediaStorageSOPInstanceUID = ds.SOPInstanceUID
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    meta.SourceApplicationEntityTitle = 'SOURCEAE'
    ds.file_meta = meta
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(out_path, write_like_original=False)


if __name__ == '__main__':
    main(sys.argv[1])
