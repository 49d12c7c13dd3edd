-- Age in whole years at a reference date, for the age bands of the
-- inpatient lists: a birthday not yet reached in the reference year does
-- not count. No birth date or no reference gives no age.
SET TERM ^ ;
CREATE PROCEDURE IDADE_P (NASC TIMESTAMP, REFERENCIA TIMESTAMP)
RETURNS (IDADE INTEGER)
AS
BEGIN
  IDADE = NULL;
  IF (NASC IS NOT NULL AND REFERENCIA IS NOT NULL) THEN
  BEGIN
    IDADE = EXTRACT(YEAR FROM REFERENCIA) - EXTRACT(YEAR FROM NASC);
    IF (EXTRACT(MONTH FROM REFERENCIA) * 100 + EXTRACT(DAY FROM REFERENCIA) <
        EXTRACT(MONTH FROM NASC) * 100 + EXTRACT(DAY FROM NASC)) THEN
      IDADE = IDADE - 1;
  END
  SUSPEND;
END^
SET TERM ; ^
