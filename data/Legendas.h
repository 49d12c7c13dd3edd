#pragma once
// The captions of the database's columns: what a message that names a
// field calls it when the window gave the field no display label of its
// own (another station changed it, it must have a value). A column is
// looked up by its table and name, else by its name alone, which means the
// same in every table that has it. Installed into the dataset layer by the
// connection module (db::setCaptionSource).
#include <QtCore/QString>

namespace legendas {

// The caption of column `coluna` of table `tabela` (empty table: the
// column's name alone); empty when the catalogue has none.
QString legenda(const QString& tabela, const QString& coluna);

// Makes legenda the layer's caption source.
void instala();

}  // namespace legendas
