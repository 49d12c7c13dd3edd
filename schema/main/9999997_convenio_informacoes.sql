-- What the insurer information sheet tells reception and billing about an
-- insurer: the note on materials and medicines, invoicing and delivery of
-- the invoice, the billing address, the contract dates, denial appeals and
-- general observations; and the name of an authorised service.
ALTER TABLE CONVENIO
  ADD MATMEDOBS          BLOB SUB_TYPE 1,
  ADD LIMITEENVIOFATURA  VARCHAR(40),
  ADD DIAENTREGA         VARCHAR(10),
  ADD DIAENTREGA1        VARCHAR(10),
  ADD ENDERECO1          VARCHAR(60),
  ADD BAIRRO1            VARCHAR(40),
  ADD CIDADE1            VARCHAR(40),
  ADD UF1                CHAR(2),
  ADD CEP1               VARCHAR(9),
  ADD DATACONTRATOINI    TIMESTAMP,
  ADD DATAPROXIMANEGOC   TIMESTAMP,
  ADD DATACONTRATOFIM    TIMESTAMP,
  ADD DIASGLOSA          VARCHAR(40),
  ADD PREVPAGTOGLOSA     VARCHAR(40),
  ADD OBSERVACAO         BLOB SUB_TYPE 1;

ALTER TABLE SERVCONVENIO ADD SERVICO VARCHAR(60);
