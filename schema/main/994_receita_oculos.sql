-- The glasses prescription: the second pupillary distance and the free
-- observations printed under the return.
ALTER TABLE CPSOFTALMO
  ADD DNP1 VARCHAR(20),
  ADD OBS2 BLOB SUB_TYPE TEXT;
