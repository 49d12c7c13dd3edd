-- The demo biller (user 55, ANDREIA, whose password is set by run.sh,
-- TAV_SENHA_FATURAMENTO, else printed once): prints the accounts and the TISS
-- guides of the attendances ("Atendimentos Convênios", which she may change
-- but not delete), asks the insurer's web service for eligibility and
-- authorisation, and prints the professionals' production ("Produção
-- Profissional"); she sees the bed map like the rest of the staff, and an
-- admission's account page, whose print window prints the account and the
-- admission's TISS guides (summary and back page, other expenses, fees).
INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, EXPIRA, HORAINICIO, HORAFIM, SEXO, FUNCAO,
                      ENDERECO, BAIRRO, CIDADE, UF, CEP, TELEFONE1, CELULAR, EMAIL)
VALUES (55, 'ANDREIA', 'ANDREIA SOUZA LIMA', 'FATURAMENTO ANDREIA', 'S', '2099-12-31', '00:00:00', '23:59:59', 'F', 'FATURISTA',
        'Rua das Acácias, 100', 'Centro', 'Belo Horizonte', 'MG', '30110000', '3132005500', '31988885500',
        'andreia@hospitaldemo.example');

UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Produção Profissional', 'F', 1, 17, -1) MATCHING (PROGRAMA);
UPDATE OR INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Lançamento de Conta de Internamento', 'P', 0, 0, 0) MATCHING (PROGRAMA);

INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
SELECT GEN_ID(GEN_ACESSOM, 1), 55, P.PROGRAMA, 'N', 'S', 'N', 'S'
  FROM PROGRAMASX P
 WHERE P.PROGRAMA IN ('Atendimentos Convênios', 'Mapa de Ocupação', 'Produção Profissional', 'Lançamento de Conta de Internamento')
   AND NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = 55 AND A.PROGRAMA = P.PROGRAMA);
