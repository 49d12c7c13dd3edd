-- The public system's programmed quota and budget programming figure of a
-- service, carried with its name between price tables.
ALTER TABLE SERVICOS ADD COTA INTEGER;
ALTER TABLE SERVICOS ADD FPO INTEGER;

-- The register types of a SUS procedure (CODIGO "01" to "07": BPA, AIH,
-- APAC), kept by hand on the service's tab "Outras Informações".
CREATE TABLE PROCEDIMENTO_REGISTRO (
  COD_PROCEDIMENTO  CHAR(5) NOT NULL,
  CODIGO            CHAR(2) NOT NULL,
  CONSTRAINT PK_PROCEDIMENTO_REGISTRO PRIMARY KEY (COD_PROCEDIMENTO, CODIGO)
);
