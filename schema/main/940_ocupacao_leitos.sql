-- Who occupies which bed on a day. An attendance occupies the bed of its
-- header from its date until its discharge; one discharged on the day no
-- longer occupies it. With SOOCUPADOS 'S' only occupied beds are listed,
-- otherwise every bed, CODIGOCPS null where it is free.
-- OCUPLEITO2018 counts admissions (kinds 3 and 7); OCUPLEITO4 every kind,
-- emergency observation beds included.
SET TERM ^ ;
CREATE PROCEDURE OCUPLEITO2018 (DATA DATE, SOOCUPADOS CHAR(1))
RETURNS (CODLEITO INTEGER, CODIGOCPS INTEGER)
AS
BEGIN
  FOR SELECT L.LEITO,
             (SELECT FIRST 1 C.CODIGOCPS FROM CPS1 C
               WHERE C.A_LEITO = L.LEITO AND C.CODIGOPLA IN (3, 7)
                 AND C.A_DATAFAT < :DATA + 1 AND (C.DATASAIDA IS NULL OR CAST(C.DATASAIDA AS DATE) > :DATA)
               ORDER BY C.CODIGOCPS DESC)
        FROM LEITOS L
        INTO :CODLEITO, :CODIGOCPS
  DO
    IF (CODIGOCPS IS NOT NULL OR SOOCUPADOS IS DISTINCT FROM 'S') THEN
      SUSPEND;
END^

CREATE PROCEDURE OCUPLEITO4 (DATA DATE, SOOCUPADOS CHAR(1))
RETURNS (CODLEITO INTEGER, CODIGOCPS INTEGER)
AS
BEGIN
  FOR SELECT L.LEITO,
             (SELECT FIRST 1 C.CODIGOCPS FROM CPS1 C
               WHERE C.A_LEITO = L.LEITO
                 AND C.A_DATAFAT < :DATA + 1 AND (C.DATASAIDA IS NULL OR CAST(C.DATASAIDA AS DATE) > :DATA)
               ORDER BY C.CODIGOCPS DESC)
        FROM LEITOS L
        INTO :CODLEITO, :CODIGOCPS
  DO
    IF (CODIGOCPS IS NOT NULL OR SOOCUPADOS IS DISTINCT FROM 'S') THEN
      SUSPEND;
END^
SET TERM ; ^
