-- Orders to the pharmacy in the demo: the nurse (user 52) orders products and
-- kits for the wards' patients; the pharmacist (user 54, FABIO, whose
-- password is set by run.sh, TAV_SENHA_FARMACIA, else printed once) also
-- signs the orders printed by the wards (AssinarSolicitacao).
INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, EXPIRA, HORAINICIO, HORAFIM, SEXO, FUNCAO,
                      ENDERECO, BAIRRO, CIDADE, UF, CEP, TELEFONE1, CELULAR, EMAIL)
VALUES (54, 'FABIO', 'FABIO ALVES MOREIRA', 'FARM FABIO', 'S', '2099-12-31', '00:00:00', '23:59:59', 'M', 'FARMACEUTICO',
        'Rua das Acácias, 100', 'Centro', 'Belo Horizonte', 'MG', '30110000', '3132005400', '31988885400',
        'fabio@hospitaldemo.example');
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (GEN_ID(GEN_ACESSOM, 1), 52, 'Pedido da Farmácia', 'S', 'S', 'N', 'S');
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (GEN_ID(GEN_ACESSOM, 1), 54, 'Pedido da Farmácia', 'S', 'S', 'N', 'S');
INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (54, 'VANTELO', 'AssinarSolicitacao', 'S');
