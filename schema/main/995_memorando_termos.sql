-- Terms printed from a template: "S" prints the signature line; "H" prints
-- it in landscape; a picture printed under the text. OBSPAC "N" leaves the
-- patient's observation off the attendance sheets printed from a template.
ALTER TABLE MEMORANDO ADD ASSINATURA CHAR(1);
ALTER TABLE MEMORANDO ADD LAYOUT CHAR(1);
ALTER TABLE MEMORANDO ADD LOGO BLOB SUB_TYPE 0;
ALTER TABLE MEMORANDO ADD OBSPAC CHAR(1);
