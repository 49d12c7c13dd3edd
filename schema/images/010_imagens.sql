-- The image and document bank: pictures and scanned documents of an owner
-- (a patient's documents and photo under "paciente" + code, an insurer
-- authorisation's under "autpac" + code ...): pictures as JPEG, other files
-- (PDF, TIFF, DOCX, XLS, ZIP, XML ...) byte for byte.
CREATE GENERATOR GEN_IMAGENS;

CREATE TABLE IMAGENS (
  NUMERO     INTEGER NOT NULL,
  TIPO       VARCHAR(40) NOT NULL,
  NOME       VARCHAR(60),
  IMAGEM     BLOB SUB_TYPE 0,
  DATA       TIMESTAMP,
  USUARIO    INTEGER,
  -- File kind: upper-case extension without the dot ("JPG", "PDF", "DOCX").
  EXTENSAO   VARCHAR(20),
  -- Where the picture came from ("Fotografia" for the camera).
  ARQUIVO    VARCHAR(40),
  DESCRICAO  BLOB SUB_TYPE 1,
  -- Selection flag of the thumbnail page ("S" or "N").
  SELECIONADO VARCHAR(4),
  USER1      INTEGER,
  DATA1      TIMESTAMP,
  USER2      INTEGER,
  DATA2      TIMESTAMP,
  -- "S": a document of the company's digital archive (filed by ARQUIVO,
  -- its type, and TIPO, its sub-type), never listed with an owner's images.
  ARQUIVODIGITAL CHAR(1),
  -- Older readers order a list by CODIGO: the same number.
  CODIGO     COMPUTED BY (NUMERO),
  CONSTRAINT PK_IMAGENS PRIMARY KEY (NUMERO)
);
CREATE INDEX IMAGENS_TIPO ON IMAGENS (TIPO);
CREATE INDEX IMAGENS_ARQUIVODIGITAL ON IMAGENS (ARQUIVODIGITAL, ARQUIVO);

SET TERM ^ ;
CREATE TRIGGER IMAGENS_BI FOR IMAGENS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.NUMERO IS NULL OR NEW.NUMERO <= 0) THEN
    NEW.NUMERO = GEN_ID(GEN_IMAGENS, 1);
  IF (NEW.DATA IS NULL) THEN
    NEW.DATA = CURRENT_TIMESTAMP;
END^
SET TERM ; ^
