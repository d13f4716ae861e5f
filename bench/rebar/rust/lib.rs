//! Rust's regex crate behind a C interface, for the rebar-like comparison
//! (bench/rebar/counter_rust.cpp). Patterns compile as `regex::bytes::Regex`
//! with Unicode off: `\w`, `\d`, `\s` and case folding are ASCII, as in the
//! other engines, and the haystack is the text's UTF-8 bytes. A panic aborts
//! (the harness runs each engine first in a child process).

use regex::bytes::{CaptureLocations, Regex, RegexBuilder};

/// Room for the 100,000-word alternation; the crate's defaults elsewhere.
const LARGE_LIMIT: usize = 1 << 30;

unsafe fn bytes<'a>(data: *const u8, length: usize) -> &'a [u8] {
    if length == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(data, length)
    }
}

/// Compiles the pattern; null on failure, with the message (cut to fit,
/// NUL-terminated) in `error`.
#[no_mangle]
pub unsafe extern "C" fn rust_regex_new(
    pattern: *const u8,
    length: usize,
    ignore_case: bool,
    large: bool,
    error: *mut u8,
    error_size: usize,
) -> *mut Regex {
    let pattern = String::from_utf8_lossy(bytes(pattern, length));
    let mut builder = RegexBuilder::new(&pattern);
    builder.unicode(false).case_insensitive(ignore_case);
    if large {
        builder.size_limit(LARGE_LIMIT).dfa_size_limit(LARGE_LIMIT);
    }
    match builder.build() {
        Ok(re) => Box::into_raw(Box::new(re)),
        Err(e) => {
            let message = e.to_string();
            let n = message.len().min(error_size.saturating_sub(1));
            std::ptr::copy_nonoverlapping(message.as_ptr(), error, n);
            *error.add(n) = 0;
            std::ptr::null_mut()
        }
    }
}

#[no_mangle]
pub unsafe extern "C" fn rust_regex_free(re: *mut Regex) {
    if !re.is_null() {
        drop(Box::from_raw(re));
    }
}

/// Every non-overlapping match of the haystack, through the crate's iterator.
#[no_mangle]
pub unsafe extern "C" fn rust_regex_count_matches(re: *const Regex, haystack: *const u8, length: usize) -> usize {
    (*re).find_iter(bytes(haystack, length)).count()
}

/// One search per line, with the groups where the pattern has any (else
/// only whether the line matches): the lines that match. Lines end at
/// a line feed, a carriage return before it is not theirs, and a text that
/// ends with a line feed has no empty line after it.
#[no_mangle]
pub unsafe extern "C" fn rust_regex_count_lines(re: *const Regex, haystack: *const u8, length: usize) -> usize {
    let re = &*re;
    let mut locations: CaptureLocations = re.capture_locations();
    let grouped = re.captures_len() > 1;
    let mut rest = bytes(haystack, length);
    let mut count = 0;
    while !rest.is_empty() {
        let end = memchr::memchr(b'\n', rest).unwrap_or(rest.len());
        let mut line = &rest[..end];
        if let [head @ .., b'\r'] = line {
            line = head;
        }
        let found = if grouped {
            re.captures_read(&mut locations, line).is_some()
        } else {
            re.is_match(line)
        };
        if found {
            count += 1;
        }
        rest = &rest[(end + 1).min(rest.len())..];
    }
    count
}
