-- The authorisation desk's exam lists: the exams ordered in prescriptions
-- and in outpatient or emergency attendances carry the desk's tick, and an
-- outpatient exam request the moment it was made.
ALTER TABLE NOTAMED3 ADD AUTORIZADO CHAR(1);
ALTER TABLE CPS6 ADD AUTORIZADO CHAR(1);
ALTER TABLE CPS6 ADD DATA2 TIMESTAMP;
-- The request a surgical booking was made for.
ALTER TABLE MARCACIRURGIA ADD SOLICITAGUIA INTEGER;
CREATE INDEX MARCACIRURGIA_SOLICITAGUIA ON MARCACIRURGIA (SOLICITAGUIA);

SET TERM ^ ;
CREATE TRIGGER CPS6_DATA2 FOR CPS6 ACTIVE BEFORE INSERT POSITION 1 AS
BEGIN
  IF (NEW.DATA2 IS NULL) THEN
    NEW.DATA2 = CURRENT_TIMESTAMP;
END^
SET TERM ; ^
