#pragma once
// The public postal-code service's answer (JSON, wrapped in the callback the
// request names): the address it gives. Any bytes may come.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace core {

struct EnderecoCep {
    bool achado = false;   // the answer names a state ("uf"): it knows the code
    QString uf, localidade, bairro, logradouro;
};

// Each value is the text of its key as written in the answer; a key the
// answer lacks reads empty.
EnderecoCep LeRespostaCep(const QByteArray& corpo);

}  // namespace core
