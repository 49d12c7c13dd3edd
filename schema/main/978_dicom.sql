-- Study numbers of the image archive given to the exam requests of an
-- attendance (CPS6.DICOM).
CREATE GENERATOR GEN_DICOM;
