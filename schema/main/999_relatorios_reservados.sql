-- What user-defined reports may not read: the users' password hashes and
-- mail passwords, the company's mail password, access tokens and password,
-- the mail servers' passwords, the fingerprint templates, and the values of
-- the parameters that hold secrets (a name with SENHA, TOKEN, SECRET,
-- PASSWORD or APIKEY: the WhatsApp gateway's key among them). The server
-- grants SELECT on whole tables only, so the reports role loses SELECT on
-- those tables and reads them through views named RELATORIO_<table>, made
-- here from every column the table has now but the secret ones (the
-- parameters' views show every row, the secret ones with no value).
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE TABELA VARCHAR(63);
DECLARE OCULTAS VARCHAR(200);
DECLARE COLUNA VARCHAR(63);
DECLARE LISTA VARCHAR(8000);
DECLARE SEGREDO VARCHAR(300);
BEGIN
  SEGREDO = '(PARAMETRO CONTAINING ''SENHA'' OR PARAMETRO CONTAINING ''TOKEN'' OR PARAMETRO CONTAINING ''SECRET'' '
    || 'OR PARAMETRO CONTAINING ''PASSWORD'' OR PARAMETRO CONTAINING ''APIKEY'')';
  FOR SELECT T, O FROM (
        SELECT CAST('USUARIOS' AS VARCHAR(63)) AS T, CAST(',SENHA,SMTPSENHA,' AS VARCHAR(200)) AS O FROM RDB$DATABASE
        UNION ALL SELECT 'EMPRESAS', ',SENHASMTP,TOKEN,TOKENPRONTUARIO,SENHA,' FROM RDB$DATABASE
        UNION ALL SELECT 'SERVIDOREMAIL', ',SENHA,' FROM RDB$DATABASE
        UNION ALL SELECT 'USUARIOS_DIGITAL', ',TEXTENCODEFIR,' FROM RDB$DATABASE
        UNION ALL SELECT 'EMPRESACONFIG', '' FROM RDB$DATABASE
        UNION ALL SELECT 'USUARIOCONFIG', '' FROM RDB$DATABASE)
      INTO :TABELA, :OCULTAS DO
  BEGIN
    LISTA = '';
    FOR SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS
        WHERE RDB$RELATION_NAME = :TABELA ORDER BY RDB$FIELD_POSITION
        INTO :COLUNA DO
    BEGIN
      IF (POSITION(',' || COLUNA || ',' IN OCULTAS) = 0) THEN
      BEGIN
        IF (LISTA <> '') THEN LISTA = LISTA || ', ';
        IF (TABELA IN ('EMPRESACONFIG', 'USUARIOCONFIG') AND COLUNA IN ('VALOR', 'TEXTO')) THEN
          LISTA = LISTA || 'CASE WHEN ' || SEGREDO || ' THEN NULL ELSE "' || COLUNA || '" END AS "' || COLUNA || '"';
        ELSE
          LISTA = LISTA || '"' || COLUNA || '"';
      END
    END
    EXECUTE STATEMENT 'REVOKE SELECT ON "' || TABELA || '" FROM ROLE RELATORIO_LEITURA';
    EXECUTE STATEMENT 'CREATE VIEW "RELATORIO_' || TABELA || '" AS SELECT ' || LISTA || ' FROM "' || TABELA || '"';
  END
END^
SET TERM ; ^
COMMIT;

GRANT SELECT ON RELATORIO_USUARIOS TO ROLE RELATORIO_LEITURA;
GRANT SELECT ON RELATORIO_EMPRESAS TO ROLE RELATORIO_LEITURA;
GRANT SELECT ON RELATORIO_SERVIDOREMAIL TO ROLE RELATORIO_LEITURA;
GRANT SELECT ON RELATORIO_USUARIOS_DIGITAL TO ROLE RELATORIO_LEITURA;
GRANT SELECT ON RELATORIO_EMPRESACONFIG TO ROLE RELATORIO_LEITURA;
GRANT SELECT ON RELATORIO_USUARIOCONFIG TO ROLE RELATORIO_LEITURA;

-- The reports user's password, made when the database is made: one per
-- installation, no constant shipped. The program reads it through its main
-- attachment; the reports role cannot. On a server the installation creates
-- the user with it (relsql::criaUsuarioRelatorios).
CREATE TABLE RELATORIO_ACESSO (
  SENHA  VARCHAR(40) NOT NULL
);
INSERT INTO RELATORIO_ACESSO (SENHA) SELECT REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', '') FROM RDB$DATABASE;
