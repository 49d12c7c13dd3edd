-- Record templates: the numbers of new groups, and the table a template
-- keeps its answers in (named once from its description, so that a renamed
-- template keeps its table and two alike descriptions get two tables).
CREATE GENERATOR GEN_PRONTUARIO_GRUPO_ID;

ALTER TABLE PRONTUARIO_GRUPO ADD TABELA VARCHAR(31);

SET TERM ^ ;
CREATE TRIGGER PRONTUARIO_GRUPO_BI FOR PRONTUARIO_GRUPO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_PRONT_GRUPO IS NULL) THEN
    NEW.ID_PRONT_GRUPO = GEN_ID(GEN_PRONTUARIO_GRUPO_ID, 1);
END^
SET TERM ; ^
