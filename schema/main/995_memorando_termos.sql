-- Terms printed from a template: "S" prints the signature line; "H" prints
-- it in landscape; a picture printed under the text.
ALTER TABLE MEMORANDO ADD ASSINATURA CHAR(1);
ALTER TABLE MEMORANDO ADD LAYOUT CHAR(1);
ALTER TABLE MEMORANDO ADD LOGO BLOB SUB_TYPE 0;
