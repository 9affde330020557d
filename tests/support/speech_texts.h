// Texts the speech tests speak: a short question and a long text of many sentences.
#pragma once

#include <QString>

namespace speech_texts {

inline const QString kQuestion = QStringLiteral("What city is the capital of Alabama?");

inline QString longText(int sentences) {
  QString text;
  for (int i = 0; i < sentences; ++i)
    text += QStringLiteral("The capital of state number %1 is a city with a long and curious history. ").arg(i);
  return text;
}

}  // namespace speech_texts
