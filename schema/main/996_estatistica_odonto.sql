-- The dental attendances of a period (by the day of the attendance, the
-- last day whole), one row each, with the dental speciality of the
-- attendance and a 1 in the clientele column the patient falls in: another
-- insurer than the first two is OUTROS; a patient whose holder is someone
-- else is a dependant (DEP); otherwise the patient's situation decides
-- (AT active MA, IN/AN inactive MI, CV civilian, EX ex-combatant EXCOMB,
-- PC/PE/PM pensioner PENS, anything else OUTROS). An attendance is dental
-- when its responsible professional is a dentist (MEDICOS.ODONTOLOGIA 'S').
SET TERM ^ ;
CREATE OR ALTER PROCEDURE ESTATISTICAODONTO (DATA1 DATE, DATA2 DATE)
RETURNS (
  ESPECIALIDADE  VARCHAR(4),
  MA             INTEGER,
  MI             INTEGER,
  CV             INTEGER,
  DEP            INTEGER,
  PENS           INTEGER,
  EXCOMB         INTEGER,
  OUTROS         INTEGER)
AS
  DECLARE VARIABLE CONVENIO INTEGER;
  DECLARE VARIABLE SITUACAO VARCHAR(2);
  DECLARE VARIABLE MATRICULA VARCHAR(30);
  DECLARE VARIABLE TITULAR VARCHAR(25);
BEGIN
  FOR SELECT C.ESPECIALIDADE, C.CONVENIO, TRIM(P.SITUACAO), TRIM(P.MATRICULA), TRIM(P.NIPTITULAR)
        FROM CPS1 C
        INNER JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP)
        LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)
       WHERE CAST(C.A_DATAFAT AS DATE) BETWEEN :DATA1 AND :DATA2
         AND M.ODONTOLOGIA = 'S'
         AND C.ESPECIALIDADE IS NOT NULL
        INTO :ESPECIALIDADE, :CONVENIO, :SITUACAO, :MATRICULA, :TITULAR
  DO
  BEGIN
    MA = 0; MI = 0; CV = 0; DEP = 0; PENS = 0; EXCOMB = 0; OUTROS = 0;
    IF (COALESCE(CONVENIO, 0) >= 2) THEN
      OUTROS = 1;
    ELSE IF (COALESCE(TITULAR, '') <> COALESCE(MATRICULA, '')) THEN
      DEP = 1;
    ELSE IF (SITUACAO = 'AT') THEN
      MA = 1;
    ELSE IF (SITUACAO IN ('IN', 'AN')) THEN
      MI = 1;
    ELSE IF (SITUACAO = 'CV') THEN
      CV = 1;
    ELSE IF (SITUACAO = 'EX') THEN
      EXCOMB = 1;
    ELSE IF (SITUACAO IN ('PC', 'PE', 'PM')) THEN
      PENS = 1;
    ELSE
      OUTROS = 1;
    SUSPEND;
  END
END^
SET TERM ; ^
