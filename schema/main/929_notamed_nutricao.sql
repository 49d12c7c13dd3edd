-- A prescription of the nutrition team: its schedule has eight slots three
-- hours apart, and the schedule window lists it under "Nutrição".
ALTER TABLE NOTAMED ADD NUTRICAO CHAR(1);

-- The institution's mechanical ventilators: the prescription offers their
-- names as the models of its ventilation items.
CREATE GENERATOR GEN_RESPIRADOR;
CREATE TABLE RESPIRADOR (
  CODIGO  INTEGER NOT NULL,
  NOME    VARCHAR(30),
  CONSTRAINT PK_RESPIRADOR PRIMARY KEY (CODIGO)
);

SET TERM ^ ;
CREATE TRIGGER RESPIRADOR_BI FOR RESPIRADOR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN
    NEW.CODIGO = GEN_ID(GEN_RESPIRADOR, 1);
END^
SET TERM ; ^
