-- The procedures the physiotherapy page of the inpatient record offers as
-- charge buttons, per insurer (group and code, ten digits), with who wrote
-- each row: the nursing buttons' table, for physiotherapy. The same
-- definition as the login upgrade's, so an upgraded database and a new one
-- hold the same table.
CREATE GENERATOR GEN_FISIOTERAPIACONV;

CREATE TABLE FISIOTERAPIACONV (
  ID         INTEGER NOT NULL PRIMARY KEY,
  CONVENIO   INTEGER NOT NULL,
  CODIGOAMB  VARCHAR(10) NOT NULL,
  USER1      INTEGER NOT NULL,
  DATAUSER1  TIMESTAMP NOT NULL,
  IP1        VARCHAR(16) NOT NULL,
  VERSAO1    VARCHAR(20) NOT NULL,
  USER2      INTEGER,
  DATAUSER2  TIMESTAMP,
  IP2        VARCHAR(16),
  VERSAO2    VARCHAR(20)
);

SET TERM ^ ;
CREATE TRIGGER INS_FISIOTERAPIACONV FOR FISIOTERAPIACONV BEFORE INSERT AS
BEGIN
  NEW.ID = GEN_ID(GEN_FISIOTERAPIACONV, 1);
END^
SET TERM ; ^
