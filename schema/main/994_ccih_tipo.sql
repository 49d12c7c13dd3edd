-- The kind of an antimicrobial form: "S" a report form; "N" or empty the
-- committee's form (the medication-control report tells them apart).
ALTER TABLE CCIH ADD TIPO CHAR(1);
