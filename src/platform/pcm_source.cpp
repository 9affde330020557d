/*
 * Hands out two-byte samples from a buffer that grows at its end and shrinks at its front.
 * Positions in the class are byte offsets from the start of the sound, with base_ marking where
 * pcm_ begins, while callers count in samples. A pause is planned by planPause, whose deliverUpTo
 * is in the unit limitTo takes. Reads then run up to that limit and report the end once.
 */
#include "platform/pcm_source.h"

#include <algorithm>
#include <cstring>

namespace platform {

qint64 firstBoundaryFrom(const std::vector<qint64>& boundaries, qint64 position) {
  const auto found = std::lower_bound(boundaries.begin(), boundaries.end(), position);
  return found == boundaries.end() ? -1 : *found;
}

// With boundaries 100 and 250, heard 120 and delivered 200, delivery goes on to 250 and no cut is
// needed. With delivered 300 it stops at 300, and the output is cut after 130 more samples.
PausePlan planPause(const std::vector<qint64>& boundaries, qint64 heard, qint64 delivered) {
  PausePlan plan;
  heard = std::min(heard, delivered);
  const qint64 stop = firstBoundaryFrom(boundaries, heard);
  if (stop < 0) return plan;
  plan.known = true;
  plan.stopAt = stop;
  if (stop >= delivered) {
    plan.deliverUpTo = stop;
  } else {
    plan.deliverUpTo = delivered;
    plan.cutAfter = stop - heard;
  }
  return plan;
}

namespace {

// Delivered sound is let go in lumps of this size, so that the bytes kept move seldom.
constexpr qint64 kLetGoBytes = 64 * 1024;
// Boundaries are let go in lumps of this many.
constexpr size_t kLetGoBoundaries = 1024;

}  // namespace

PcmSource::PcmSource() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

void PcmSource::append(const QByteArray& pcm, const QList<qint64>& boundaries) {
  pcm_.append(pcm);
  boundaries_.insert(boundaries_.end(), boundaries.begin(), boundaries.end());
  // An audio output that found nothing to read has gone idle; this wakes it.
  if (!pcm.isEmpty()) emit readyRead();
}

void PcmSource::endOfSound() {
  complete_ = true;
  emit readyRead();
}

void PcmSource::limitTo(qint64 sample) {
  // Bytes already read can't be taken back, so the limit never falls behind readPos_.
  limit_ = std::max(sample * 2, readPos_);
  emit readyRead();
}

void PcmSource::forgetBoundariesBefore(qint64 sample) {
  const auto end = std::lower_bound(boundaries_.begin(), boundaries_.end(), sample);
  if (size_t(end - boundaries_.begin()) >= kLetGoBoundaries) boundaries_.erase(boundaries_.begin(), end);
}

qint64 PcmSource::deliverableEnd() const {
  // An odd last byte is half a sample and waits for its other half.
  const qint64 end = (base_ + pcm_.size()) & ~qint64(1);
  return limit_ < 0 ? end : std::min(end, limit_);
}

bool PcmSource::exhausted() const {
  if (limit_ >= 0 && readPos_ >= limit_) return true;
  return complete_ && readPos_ >= base_ + pcm_.size();
}

qint64 PcmSource::bytesAvailable() const { return deliverableEnd() - readPos_; }

qint64 PcmSource::readData(char* data, qint64 maxSize) {
  const qint64 count = std::max<qint64>(0, std::min(maxSize & ~qint64(1), deliverableEnd() - readPos_));
  if (count > 0) {
    std::memcpy(data, pcm_.constData() + (readPos_ - base_), size_t(count));
    const bool first = readPos_ == 0;
    readPos_ += count;
    if (readPos_ - base_ >= kLetGoBytes) {
      // Dropping bytes and moving base_ by the same amount keeps base_ + pcm_.size() unchanged.
      pcm_.remove(0, readPos_ - base_);
      base_ = readPos_;
    }
    if (first) emit firstDelivery();
    emit delivered();
  }
  // Checked on empty reads too, since the end may be set after the last byte went out.
  if (!drainedSent_ && exhausted()) {
    drainedSent_ = true;
    emit drained();
  }
  return count;
}

qint64 PcmSource::writeData(const char*, qint64) { return -1; }

}  // namespace platform
